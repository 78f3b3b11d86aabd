#pragma once
// Runs a command line through the system's command interpreter (/bin/sh -c)
// and waits for it to end.

#include "platform/ChildEnvironment.h"
#include "platform/ProgramRun.h"

#include <optional>
#include <string>

namespace platform {

// The command's exit status (128 + the signal number when a signal ended
// it); nothing, with errno set, when the interpreter could not be started.
// The command's environment is the scheduler's with the additions; atStop
// says what a stop of the scheduler does to it.
std::optional<int> RunShellCommand(const std::string& commandLine, const EnvironmentAdditions& additions = {},
                                   AtStop atStop = AtStop::Ended);

}  // namespace platform
