#include "tasks/CommandInterpreterProcess.h"

#include "common/PlainCommandLine.h"
#include "platform/ManualResetEvent.h"

#include <cerrno>
#include <system_error>

namespace Quorix {
namespace {

// The error the original reports for a blank command line.
constexpr uint32_t InvalidCommandLineError = 4306;

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::shared_ptr<ICommandInterpreterProcess>
CommandInterpreterProcess::Create(const std::string& command, const platform::EnvironmentAdditions& environment)
{
    std::shared_ptr<CommandInterpreterProcess> process(new CommandInterpreterProcess());
    process->command_ = Trim(command);
    if (process->command_.empty()) {
        throw CommandInterpreterProcessException("Invalid command line", process->command_, InvalidCommandLineError);
    }
    // A script (or program) with its output and error going into files
    // starts without a shell in between: one exec, the files opened as the
    // child starts. Anything else is the shell's to read.
    const std::optional<PlainCommandLine> plain = ReadPlainCommandLine(process->command_);
    const bool direct = plain && plain->words.front().find('/') != std::string::npos;
    try {
        if (direct) {
            const platform::OutputFiles files {plain->outputFile, plain->errorFile};
            process->child_ = std::make_unique<platform::ChildProcess>(plain->words, environment, &files,
                                                                       platform::PlainTextProgram::RunByShell);
        } else {
            process->child_ = std::make_unique<platform::ChildProcess>(
                std::vector<std::string> {"/bin/sh", "-c", process->command_}, environment);
        }
    } catch (const std::system_error& error) {
        // An output file whose name another user holds is named, with its owner.
        const bool nameTaken = error.code().value() == EEXIST;
        throw CommandInterpreterProcessException(nameTaken ? "Unable to create the new process (" +
                                                         std::string(error.what()) + ")"
                                                           : "Unable to create the new process",
                                                 direct ? process->command_ : "/bin/sh -c " + process->command_,
                                                 static_cast<uint32_t>(error.code().value()));
    }
    process->pid_ = process->child_->Pid();
    return process;
}

uint32_t CommandInterpreterProcess::Wait(uint32_t milliseconds, const platform::ManualResetEvent* other,
                                         uint32_t* error)
{
    std::optional<std::chrono::milliseconds> limit;
    if (milliseconds != InfiniteWait) {
        limit = std::chrono::milliseconds(milliseconds);
    }
    int errorCode = 0;
    switch (child_->Wait(limit, other, &errorCode)) {
    case platform::ChildProcess::WaitResult::Exited: return 1;
    case platform::ChildProcess::WaitResult::TimedOut: return 0;
    case platform::ChildProcess::WaitResult::OtherSignalled: return 3;
    case platform::ChildProcess::WaitResult::Failed: break;
    }
    if (error != nullptr) {
        *error = static_cast<uint32_t>(errorCode);
    }
    return 2;
}

uint32_t CommandInterpreterProcess::WaitForExitOrHandle(uint32_t milliseconds, const platform::ManualResetEvent& other,
                                                        uint32_t* error)
{
    return Wait(milliseconds, &other, error);
}

uint32_t CommandInterpreterProcess::WaitForExit(uint32_t milliseconds, uint32_t* error)
{
    return Wait(milliseconds, nullptr, error);
}

bool CommandInterpreterProcess::Terminate(uint32_t)
{
    return child_->Kill();
}

bool CommandInterpreterProcess::HasExited()
{
    return child_->HasExited();
}

bool CommandInterpreterProcess::GetExitCode(uint32_t* exitCode)
{
    if (!child_->HasExited() || !child_->ExitCode()) {
        return false;
    }
    *exitCode = *child_->ExitCode();
    return true;
}

}  // namespace Quorix
