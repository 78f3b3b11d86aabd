#include "platform/ShellCommand.h"

#include "platform/ProgramRun.h"

namespace platform {

std::optional<int> RunShellCommand(const std::string& commandLine, const EnvironmentAdditions& additions)
{
    return RunProgram({"/bin/sh", "-c", commandLine}, additions);
}

}  // namespace platform
