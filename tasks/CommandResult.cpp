#include "tasks/CommandResult.h"

#include "common/Format.h"
#include "common/SystemMessage.h"
#include "common/TextConversion.h"
#include "platform/ChildSpawn.h"

#include <stdexcept>

namespace {

std::string ExceptionText(const Quorix::CommandInterpreterProcessException& error)
{
    return error.Message + " " + FormatSystemMessage(static_cast<int32_t>(error.Error));
}

}  // namespace

CommandResult WaitForCommandResult(std::shared_ptr<Quorix::ICommandInterpreterProcess> process, uint32_t milliseconds)
{
    CommandResult result;
    std::string message;
    std::string exceptionText;
    try {
        const char* command = process->GetCommand().c_str();
        switch (process->WaitForExit(milliseconds, nullptr)) {
        case 1: {
            uint32_t exitCode = 0;
            if (!process->GetExitCode(&exitCode)) {
                message = Format("Failed to execute \"%s\"", command);
                break;
            }
            result.ExitCode = exitCode;
            if (exitCode == 0) {
                result.Status = 1;
            } else {
                result.Status = exitCode == 1 ? -1 : -3;
                message = Format("The command exited with return value %d", static_cast<int32_t>(exitCode));
            }
            break;
        }
        case 0:
            process->Terminate(0);
            message = Format("The command \"%s\" has not exited", command);
            break;
        case 2: message = Format("The command \"%s\" run state is unknown", command); break;
        case 3: message = Format("The command \"%s\" has exited unexpectedly", command); break;
        default: message = Format("Unknown error while attempting to execute \"%s\"", command); break;
        }
        result.Output = process->GetOutput();
        result.Interrupted = platform::ChildrenStopped();
    } catch (const Quorix::CommandInterpreterProcessException& error) {
        exceptionText = ExceptionText(error);
    } catch (const std::runtime_error& error) {
        exceptionText = error.what();
    }
    process.reset();
    if (!exceptionText.empty()) {
        message = Format("Unhandled exception. Error message: %s", exceptionText.c_str());
    }
    result.Message = FromUtf8(message);
    return result;
}

CommandResult RunCommand(const std::string& command, const platform::EnvironmentAdditions& environment)
{
    std::string text = command.substr(0, command.find('\0'));
    try {
        return WaitForCommandResult(Quorix::CommandInterpreterProcess::Create(text, environment));
    } catch (const Quorix::CommandInterpreterProcessException& error) {
        CommandResult result;
        result.Interrupted = platform::ChildrenStopped();
        result.Message = FromUtf8(Format("Unhandled exception. Error message: %s", ExceptionText(error).c_str()));
        return result;
    }
}
