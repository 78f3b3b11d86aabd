/*
 * Runs one cube operation as a child program and turns its log into the task's outcome.
 * RunCubeTask picks the operation by code, settles the object key, has GetCubeToolName choose the
 * program, builds the arguments and starts it. The outcome travels through the context's exchange:
 * failure is preset there, and ReadToolResultLog then overwrites it with what the tool reported.
 * The program's return value is logged but does not decide the status.
 */
#include "tasks/cube/CubeTask.h"

#include "common/EnvironmentMarker.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryText.h"
#include "tasks/childprogram/ChildProgramRun.h"
#include "tasks/childprogram/ToolResultLog.h"
#include "tasks/cube/CubeToolSelection.h"
#include "tasks/cube/ObjectKeyLookup.h"

namespace {

constexpr std::size_t MessageLength = 258;

// What tells the four codes apart.
struct CubeOperation {
    // The three format strings depend on the argument order in RunCubeTask: logFile takes the work
    // directory, job, task and object key; calledLine takes job, task and sequence; returnedLine
    // takes the return value ahead of those three. A changed placeholder needs the matching change
    // there.
    std::int32_t code;
    const char* word;
    const char* logFile;
    const char* calledLine;
    const char* returnedLine;
    // The tool's name goes between the two.
    const char* failureHead;
    const char* failureTail;
    const char* auditWriteError;
};

constexpr CubeOperation Operations[] = {
    {4, "create", "%sqxl_cube_create_%d_%d_%d.log", "CUBE create called for Job %d, Task %d, Seq %d",
     "CUBE create returned %d for Job %d, Task %d, Seq %d", "Execution of application ",
     " failed! Please check the scheduler log-file.", "QxWrkAudit write error3."},
    {5, "process", "%sqxl_cube_process_%d_%d_%d.log", "CUBE process called for Job %d, Task %d, Seq %d",
     "CUBE process returned %d for Job %d, Task %d, Seq %d", "Execution of program ", " (process) failed.!!",
     "QxWrkAudit write error4."},
    {6, "process_all_cube_dim", "%sqxl_cube_process_dim_%d_%d_%d.log",
     "CUBE process called for Job %d, Task %d, Seq %d", "CUBE process cube dim returned %d for Job %d, Task %d, Seq %d",
     "Execution of program ", " (process dim) failed.!!", "QxWrkAudit write error5."},
    {7, "process_all_db_dim", "%sqxl_cube_process_db_dim_%d_%d_%d.log",
     "CUBE process database dim called for Job %d, Task %d, Seq %d",
     "CUBE process db dim returned %d for Job %d, Task %d, Seq %d", "Execution of program ",
     " (process db dim) failed.!!", "QxWrkAudit write error6."},
};

const CubeOperation& OperationOf(std::int32_t code)
{
    for (const CubeOperation& operation : Operations)
        if (operation.code == code)
            return operation;
    // A code outside the table is run as "process", the entry for code 5.
    return Operations[1];
}

// The log keeps the whole message; the task takes what fits.
void Fail(TaskContext& context, const std::string& message)
{
    context.exchange.message = CutTo(message, MessageLength);
    context.Log(LogLevel::Trace, message);
    context.exchange.status = -2;
}

}  // namespace

void RunCubeTask(TaskContext& context, std::int32_t resultCode, std::optional<std::chrono::milliseconds> timeLimit)
{
    const CubeOperation& operation = OperationOf(resultCode);
    TaskExchangeState& exchange = context.exchange;
    const TaskSettings& settings = context.settings;
    const auto meta = GetMetaSettings();

    // The name is always looked up; its key serves a task that names none.
    const std::int32_t keyByName = LookupObjectKeyByName(context.task.taskName, *meta, context.writeLog);
    // A key of 0 means that the task names no object key.
    const std::int32_t objectKey = context.objectKeyField != 0 ? context.objectKeyField : keyByName;

    std::string tool;
    std::string selectionMessage;
    if (!GetCubeToolName(meta->MetaDsnArchitecture, meta->MetaDsn, meta->MetaUser, meta->MetaPassword,
                         settings.programDirectory, context.task.taskName, objectKey, tool, selectionMessage)) {
        // An object that is no cube, or a repository that cannot be read,
        // leaves no reason of its own.
        if (selectionMessage.empty())
            selectionMessage = Format("Unable to determine which Quorix Cube tool to run for the object %s.",
                                      context.task.taskName.c_str());
        // No program has been started yet, so the task ends here with status -2 and no log file is
        // read.
        Fail(context, selectionMessage);
        return;
    }
    context.Log(LogLevel::Trace,
                Format(operation.calledLine, context.task.jobKey, context.task.taskKey, context.sequence));
    // The directory is joined without a separator and so must end with one. For code 4, work
    // directory "/work/", job 12, task 7 and object 345, the path is
    // /work/qxl_cube_create_12_7_345.log.
    const std::string logPath =
        Format(operation.logFile, settings.workDirectory.c_str(), context.task.jobKey, context.task.taskKey, objectKey);

    // All names are empty, so the tool receives bare values and their order must stay as it is.
    ChildArguments arguments;
    arguments.AddText("", operation.word);
    arguments.AddText("", MakeEnvironmentMarker(MetaEnvDsn));
    arguments.AddText("", MakeEnvironmentMarker(MetaEnvUser));
    arguments.AddText("", MakeEnvironmentMarker(MetaEnvPassword));
    arguments.AddText("", context.task.taskName);
    arguments.AddNumber("", context.task.jobKey);
    arguments.AddNumber("", context.task.taskKey);
    arguments.AddNumber("", objectKey);
    arguments.AddText("", MakeEnvironmentMarker(MetaEnvSchema));
    // Added unconditionally, which gives the Db2 qualifier after it a fixed position.
    arguments.AddText("", MakeEnvironmentMarker(MetaEnvDsnArchitecture));
    if (settings.repositoryType == DatabaseType::Db2)
        arguments.AddText("", settings.metadataQualifier);
    // Output and errors share one path, so both end up in the log that is read afterwards. The
    // program directory, too, must end with a separator.
    const ChildProgramCommand command {settings.programDirectory + tool, arguments, logPath, logPath};
    context.Log(LogLevel::Trace, CommandLineText(command));

    const ChildProgramExit run = RunChildProgram(command, timeLimit);
    // Logged before the start is checked, so this line also appears for a program that could not
    // be started.
    context.Log(
        LogLevel::Trace,
        Format(operation.returnedLine, run.Returned(), context.task.jobKey, context.task.taskKey, context.sequence));
    if (!run.Started()) {
        Fail(context, StartFailureMessage(tool, run));
        return;
    }

    // Only the log decides; a tool that wrote none failed.
    exchange.message = CutTo(operation.failureHead + tool + operation.failureTail, MessageLength);
    exchange.status = -2;
    // The limit is dereferenced below, which relies on timedOut being reported only when a limit
    // was passed.
    if (run.timedOut) {
        // What a stopped tool left in its log is no outcome.
        context.Log(LogLevel::Error,
                    Format("%s did not end within %lld ms and was stopped with what it started.", tool.c_str(),
                           static_cast<long long>(timeLimit->count())));
    } else {
        // The returned record is not needed, since status and message are already in the exchange.
        // The defaults apply: trace lines are written and texts are cut to 256.
        ReadToolResultLog(context, logPath, {"QxlCube", operation.auditWriteError});
    }
    context.Log(LogLevel::Trace, "QxlCube result: " + exchange.message);
}
