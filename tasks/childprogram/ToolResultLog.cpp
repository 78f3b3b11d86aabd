/*
 * Carries a tool's log over into the task: the first piece becomes the status, the second the
 * message, and the rest audit rows. The exchange is changed only where the log supplies something,
 * so callers set their defaults before the call.
 */
#include "tasks/childprogram/ToolResultLog.h"

#include <cerrno>
#include <cstdio>

#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "tasks/WorkFiles.h"
#include "tasks/childprogram/ResultFileLines.h"

namespace {

constexpr int LockWaitSeconds = 600;
constexpr std::size_t MessageLength = 258;

}  // namespace

ToolResultLog ReadToolResultLog(TaskContext& context, const std::string& path, const ToolResultLogTexts& texts)
{
    TaskExchangeState& exchange = context.exchange;
    const std::string program = texts.program;
    ToolResultLog result;
    std::FILE* file = nullptr;
    // When the open fails, the exchange's status stays as the caller left it and opened stays
    // false.
    if (!context.openFileWaitingForLock(file, path, "rt", context.task.taskKey, LockWaitSeconds, false)) {
        const std::string failure = "Failure to open Audit file. " + OpenFailureText(path, errno);
        context.Log(LogLevel::Error, failure);
        exchange.message = CutTo(failure, MessageLength);
        return result;
    }
    result.opened = true;
    if (!texts.quiet)
        context.Log(LogLevel::Trace, program + " log file opened.");
    const std::vector<std::string> lines = ReadResultLines(file, true);
    std::fclose(file);
    // Blank lines were dropped by ReadResultLines, so a log of "0", a blank line and "Done" gives
    // status 0 and message "Done".
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (i == 0) {
            if (!texts.quiet)
                context.Log(LogLevel::Trace, program + " return status: " + line);
            // The number is taken from the whole line, while statusText keeps the wording, cut to
            // textLength.
            exchange.status = LeadingNumber(line);
            result.statusText = CutTo(line, texts.textLength);
        } else if (i == 1) {
            if (!texts.quiet)
                context.Log(LogLevel::Trace, program + " return message: " + line);
            exchange.message = CutTo(line, texts.textLength);
        } else if (!context.metaCom.WriteAuditRow("I", context.task.jobName, context.task.taskName, context.sequence,
                                                  line, "", "", context.task.taskKey, context.task.jobKey)) {
            // A failed row does not end the loop: its text goes to the log instead, and the
            // following rows are still tried.
            result.rowFailed = true;
            context.Log(LogLevel::Error, line);
            context.Log(LogLevel::Error, texts.auditWriteError);
        }
    }
    return result;
}
