/*
 * Hands a task to the loader program and reads back the two files its output went to.
 * RunLoaderProgram names the files, builds and runs the command, then passes the log file to
 * ReadLogFile, which sets status and message and writes audit rows, and the detail file to
 * ReadDetailFile, which writes error rows. The helpers share the task and the exchange through the
 * context, and the exchange must be reset between the run and the reading. The task's status comes
 * from the log file's first line; the exit status goes only to the outcome and the trace log.
 */
#include "tasks/loader/LoaderProgram.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "tasks/WorkFiles.h"
#include "tasks/childprogram/ChildProgramRun.h"
#include "tasks/childprogram/LoaderArguments.h"
#include "tasks/childprogram/ResultFileLines.h"

namespace {

constexpr std::int32_t ScriptObjectType = 3;
constexpr std::int32_t LoadTableType = 8;
constexpr std::int32_t ExportType = 13;
constexpr int LockWaitSeconds = 600;
constexpr std::size_t LineTextLength = 256;
constexpr std::size_t MessageLength = 258;

std::string ErrorText(int error)
{
    // The text is padded on the right to at least 100 characters; longer text is not cut.
    return Format("Err:%d %-100s", error, std::strerror(error));
}

// Line 1 the status, line 2 the message, every further line an audit row.
void ReadLogFile(TaskContext& context, std::FILE* file, LoaderRunOutcome& outcome)
{
    TaskExchangeState& exchange = context.exchange;
    const structQxlTask& task = context.task;
    const std::vector<std::string> lines = ReadResultLines(file, true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (i == 0) {
            context.Log(LogLevel::Trace, "QxlOdl return status: " + line);
            // The number is turned back into text and compared with the line, so "1" is accepted,
            // while "01" gives status -2 and becomes the start of the message.
            exchange.status = LeadingNumber(line);
            // Only a plain decimal number is a status (not 01, +1 or OK).
            if (std::to_string(exchange.status) != line) {
                exchange.status = -2;
                exchange.message = CutTo(line, LineTextLength);
            }
            outcome.returnStatusText = CutTo(line, LineTextLength);
        } else if (i == 1) {
            context.Log(LogLevel::Trace, "QxlOdl return message: " + line);
            // The line is appended because the message may already hold a first line that was no
            // status. After a valid status the message is still empty and this line stands alone.
            exchange.message = CutTo(exchange.message + line, LineTextLength);
        } else if (!context.metaCom.WriteAuditRow("I", task.jobName, task.taskName, task.sequence, line, "", "",
                                                  task.taskKey, task.jobKey)) {
            context.Log(LogLevel::Error, Format("QxWrkAudit write error %s.", context.metaCom.LastErrorText().c_str()));
            context.Log(LogLevel::Error, line);
        }
    }
}

// Every line an error row.
void ReadDetailFile(TaskContext& context, std::FILE* file)
{
    const structQxlTask& task = context.task;
    for (const std::string& line : ReadResultLines(file, false)) {
        if (!context.metaCom.WriteErrorRow("I", task.jobName, task.taskName, task.sequence, line, "", "", task.taskKey,
                                           task.jobKey, "")) {
            context.Log(LogLevel::Error, Format("QxWrkError write error %s.", context.metaCom.LastErrorText().c_str()));
            context.Log(LogLevel::Error, line);
        }
    }
}

}  // namespace

bool RunLoaderProgram(TaskContext& context, LoaderRunOutcome& outcome)
{
    TaskExchangeState& exchange = context.exchange;
    const structQxlTask& task = context.task;
    const structQxlObject& object = context.object;
    const TaskSettings& settings = context.settings;

    exchange.message.clear();
    const bool script = object.objectType == ScriptObjectType;
    context.Log(LogLevel::Trace,
                Format(script ? "Script Processing required for Job %d, Task %d"
                              : "File Processing required for Job %d, Task %d",
                       task.jobKey, task.taskKey));
    // Job, task and sequence together name the files: job 7, task 42, sequence 3 give
    // "qxl_7_42_3.log" and "qxl_7_42_3.det" in the work directory. The directory is joined as it
    // stands.
    const std::string files = Format("%sqxl_%d_%d_%d", settings.workDirectory.c_str(), context.task.jobKey,
                                     context.task.taskKey, task.sequence);
    outcome.logFile = files + ".log";
    outcome.detailFile = files + ".det";

    // Load tables and exports go to the loader without their type and
    // without a database.
    const bool loadOrExport = object.objectType == LoadTableType || object.objectType == ExportType;
    // Left unset, not set to an empty text, for load tables and exports; other objects get a value
    // either way, chosen by the sign of the update key.
    std::optional<std::string> database;
    if (!loadOrExport)
        database = object.updateKey > 0 ? "primary" : "";
    const ChildProgramCommand command {
        settings.programDirectory + LoaderProgramName,
        BuildLoaderCommandLine(loadOrExport ? 0 : object.objectType, task.objectKey, task.taskName,
                               script ? "ScriptExec" : "Load", task.sequence, settings.logLevel, true, task.jobKey,
                               task.taskKey, database, PositionalOptionStyle),
        outcome.logFile,
        outcome.detailFile,
    };
    context.Log(LogLevel::Trace, CommandLineText(command));
    const ChildProgramExit run = RunChildProgram(command);
    // Stored before the test for a start, so that the caller finds it on both ways out.
    outcome.exitStatus = run.Returned();
    context.Log(LogLevel::Trace, "QxlOdl call. " + ErrorText(run.error));
    context.Log(
        LogLevel::Trace,
        Format("QxlOdl returned %d for Job %d, Task %d", run.Returned(), context.task.jobKey, context.task.taskKey));
    // Without a start there is no output to read, so the function leaves before the files are
    // opened. The file names in the outcome are already set by then.
    if (!run.Started()) {
        exchange.message = "Unexpected system error when executing program QxlOdl.exe";
        context.Log(LogLevel::Trace, exchange.message);
        exchange.status = -2;
        return false;
    }

    // A loader that writes nothing leaves an error without a message.
    exchange.status = -2;
    exchange.message.clear();
    outcome.returnStatusText.clear();
    std::FILE* file = nullptr;
    if (context.openFileWaitingForLock(file, outcome.logFile, "rt", context.task.taskKey, LockWaitSeconds, false)) {
        context.Log(LogLevel::Trace, "QxlOdl Audit log file opened.");
        ReadLogFile(context, file, outcome);
        std::fclose(file);
    } else {
        // The error number has to be taken straight after the failed open, before logging or
        // another call can change it.
        const std::string error = OpenFailureText(outcome.logFile, errno);
        context.Log(LogLevel::Error, "Failure to open Audit log file. " + error);
        exchange.message = CutTo("Failure to open Audit file. " + error, MessageLength);
    }
    file = nullptr;
    // The detail file is read even when the log file could not be opened. A failure here is only
    // logged and leaves the status and message as the log file set them.
    if (context.openFileWaitingForLock(file, outcome.detailFile, "rt", context.task.taskKey, LockWaitSeconds, false)) {
        context.Log(LogLevel::Trace, "QxlOdl Detail log file opened.");
        ReadDetailFile(context, file);
        std::fclose(file);
    } else {
        context.Log(LogLevel::Error, "Failure to open Detail log file. " + OpenFailureText(outcome.detailFile, errno));
    }
    context.Log(LogLevel::Trace, "QxlOdl result: " + exchange.message);
    return true;
}
