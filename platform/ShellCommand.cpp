/*
 * Passes the whole line to /bin/sh as one argument, leaving the splitting to the shell.
 */
#include "platform/ShellCommand.h"

namespace platform {

std::optional<int> RunShellCommand(const std::string& commandLine, const EnvironmentAdditions& additions, AtStop atStop)
{
    return RunProgram({"/bin/sh", "-c", commandLine}, additions, atStop);
}

}  // namespace platform
