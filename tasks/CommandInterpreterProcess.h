#pragma once
// One command line run by the command interpreter (/bin/sh -c) as a child
// of its own process group. A command line that is only a script (or
// program) with plain arguments and its output and error redirected into
// files runs as that script itself, the files opened as it starts: the same
// files, exit status and group, one exec instead of two. The child gets the
// scheduler's environment plus the variables its caller gives it, and
// nothing else of any other child's.

#include "platform/ChildProcess.h"

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class ManualResetEvent;
}

namespace Quorix {

class ICommandInterpreterProcess {
public:
    // The trimmed command text, without the interpreter and its switches.
    virtual const std::string& GetCommand() const = 0;
    virtual const pid_t& GetProcessHandle() const = 0;
    // 1 the process ended, 3 other was set, 0 time-out, 2 the wait failed
    // (errno through error when it is not null).
    virtual uint32_t WaitForExitOrHandle(uint32_t milliseconds, const platform::ManualResetEvent& other,
                                         uint32_t* error) = 0;
    // 1 the process ended, 0 time-out, 2 the wait failed.
    virtual uint32_t WaitForExit(uint32_t milliseconds, uint32_t* error) = 0;
    // Kills the child with its whole process group. A signal cannot carry an
    // exit code, so exitCode is not what the child reports.
    virtual bool Terminate(uint32_t exitCode) = 0;
    virtual bool HasExited() = 0;
    virtual bool GetExitCode(uint32_t* exitCode) = 0;
    // What the child wrote to its standard output and error.
    virtual const std::string& GetOutput() const = 0;

protected:
    ~ICommandInterpreterProcess() = default;
};

// Waits without limit.
inline constexpr uint32_t InfiniteWait = 0xFFFFFFFFu;

class CommandInterpreterProcessException {
public:
    CommandInterpreterProcessException(std::string message, std::string command, uint32_t error)
        : Message(std::move(message)), Command(std::move(command)), Error(error)
    {
    }
    std::string Message;
    std::string Command;
    uint32_t Error;
};

class CommandInterpreterProcess final : public ICommandInterpreterProcess {
public:
    // Trims the command and starts it; throws
    // CommandInterpreterProcessException when it is blank or cannot start.
    static std::shared_ptr<ICommandInterpreterProcess> Create(const std::string& command,
                                                              const platform::EnvironmentAdditions& environment = {});
    // Kills a child that still runs, with everything it started.
    ~CommandInterpreterProcess() = default;

    const std::string& GetCommand() const override { return command_; }
    const pid_t& GetProcessHandle() const override { return pid_; }
    uint32_t WaitForExitOrHandle(uint32_t milliseconds, const platform::ManualResetEvent& other,
                                 uint32_t* error) override;
    uint32_t WaitForExit(uint32_t milliseconds, uint32_t* error) override;
    bool Terminate(uint32_t exitCode) override;
    bool HasExited() override;
    bool GetExitCode(uint32_t* exitCode) override;
    const std::string& GetOutput() const override { return child_->Output(); }

private:
    CommandInterpreterProcess() = default;
    uint32_t Wait(uint32_t milliseconds, const platform::ManualResetEvent* other, uint32_t* error);

    std::string command_;
    pid_t pid_ = 0;
    std::unique_ptr<platform::ChildProcess> child_;
};

}  // namespace Quorix
