#pragma once
// How one command run ended: status 1 (exit code 0), -1 (exit code 1, a
// warning) or -3 (anything else), the exit code, and a message.

#include "platform/ChildProcess.h"
#include "tasks/CommandInterpreterProcess.h"

#include <cstdint>
#include <memory>
#include <string>

struct CommandResult {
    int32_t Status = -3;
    uint32_t ExitCode = 0;
    std::wstring Message;
    // What the command wrote to its standard output and error.
    std::string Output;
    // The scheduler stopped while the command ran, and stopped the command:
    // what it left is no outcome to report.
    bool Interrupted = false;

    bool HasFailed() const { return Status != 1 && Status != -1; }
};

// Runs the command line through the command interpreter to its end; the
// child additionally gets the given variables (for example secrets meant
// for it alone). Never throws for a command that cannot start.
CommandResult RunCommand(const std::string& command, const platform::EnvironmentAdditions& environment = {});

// Waits for a started process (at most milliseconds; a child still running
// then is killed with its process group) and classifies its end.
CommandResult WaitForCommandResult(std::shared_ptr<Quorix::ICommandInterpreterProcess> process,
                                   uint32_t milliseconds = Quorix::InfiniteWait);
