#include "tasks/childprogram/ChildProgramRun.h"

#include <cstring>
#include <system_error>

#include "common/MetaConnectionSettings.h"
#include "platform/ChildProcess.h"

std::string CommandLineText(const ChildProgramCommand& command)
{
    std::string text =
        "\"\"" + command.program + "\" " + command.arguments.Text() + " > \"" + command.outputFile + "\"";
    if (command.errorFile == command.outputFile)
        text += " 2>&1";
    else
        text += " 2> \"" + command.errorFile + "\"";
    return text + "\"";
}

ChildProgramExit RunChildProgram(const ChildProgramCommand& command, std::optional<std::chrono::milliseconds> timeLimit)
{
    std::vector<std::string> argv {command.program};
    const std::vector<std::string>& words = command.arguments.Words();
    argv.insert(argv.end(), words.begin(), words.end());
    const platform::OutputFiles files {command.outputFile, command.errorFile};

    ChildProgramExit result;
    try {
        platform::ChildProcess child(argv, GetMetaEnvironment(), &files);
        switch (child.Wait(timeLimit, nullptr, &result.error)) {
        case platform::ChildProcess::WaitResult::Exited:
            result.status = static_cast<int>(child.ExitCode().value_or(0));
            break;
        case platform::ChildProcess::WaitResult::TimedOut:
            child.Kill();
            result.timedOut = true;
            result.status = static_cast<int>(child.ExitCode().value_or(0));
            break;
        default: result.failure = "Cannot wait for " + command.program + ": " + std::strerror(result.error); break;
        }
    } catch (const std::system_error& error) {
        result.error = error.code().value();
        result.failure = error.what();
    }
    return result;
}

std::string StartFailureMessage(const std::string& programName, const ChildProgramExit& run)
{
    return "Unexpected system error when executing program " + programName + ": " + run.failure;
}
