#include "platform/ShellCommand.h"

#include "platform/ProgramRun.h"

namespace platform {

std::optional<int> RunShellCommand(const std::string& commandLine)
{
    return RunProgram({"/bin/sh", "-c", commandLine});
}

}  // namespace platform
