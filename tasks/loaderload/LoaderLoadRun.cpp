/*
 * Builds the loader's request, runs the program and turns its result file into the exchange's
 * status and message. A caller takes one of the two request builders, which differ in the file's
 * name and in what the loader is told, and passes it to RunLoaderLoad with its own log texts. The
 * return value tells only whether the loader started; the outcome of the load is in the exchange.
 */
#include "tasks/loaderload/LoaderLoadRun.h"

#include <cstring>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/childprogram/LoaderArguments.h"
#include "tasks/childprogram/ToolResultLog.h"
#include "tasks/loader/LoaderProgram.h"

namespace {

// The message when the loader could not be started.
constexpr const char* LoaderStartFailure = "Unexpected system error when executing program QxlOdl.exe";
// Stays in the exchange when the result file brings no message of its own.
constexpr const char* NoStatusMessage =
    "Execution of application QxlOdl.exe failed! Please check the scheduler log-file.";

ChildProgramExit RunLoader(TaskContext& context, const LoaderLoadRequest& request)
{
    const TaskSettings& settings = context.settings;
    const ChildProgramCommand command {
        settings.programDirectory + LoaderProgramName,
        BuildLoaderCommandLine(0, request.objectKey, context.task.taskName, "Process", context.sequence,
                               settings.logLevel, true, request.jobNumber, request.taskNumber, request.database,
                               PositionalOptionStyle),
        request.resultPath,
        request.resultPath,
    };
    context.Log(LogLevel::Trace, CommandLineText(command));
    return RunChildProgram(command);
}

}  // namespace

LoaderLoadRequest Db2LoaderLoadRequest(const TaskContext& context)
{
    // The directory and the name are joined as they are, so the setting has to end with a
    // separator. Job 7, task 3 and object 1201 give qxlodl_7_3_1201.log.
    return {context.objectKeyField,
            context.settings.workDirectory +
                Format("qxlodl_%d_%d_%d.log", context.task.jobKey, context.task.taskKey, context.objectKeyField),
            {},
            {},
            {}};
}

LoaderLoadRequest OdbcLoaderLoadRequest(const TaskContext& context, const std::string& workDirectory)
{
    std::optional<std::string> database;
    if (context.settings.repositoryType == DatabaseType::Oracle)
        database = context.settings.tnsService;
    // The sequence is part of the name, so two runs of one task get different files: job 7, task
    // 3, sequence 55 gives qxl_7_3_55.log.
    return {context.objectKeyField,
            workDirectory + Format("qxl_%d_%d_%d.log", context.task.jobKey, context.task.taskKey, context.sequence),
            context.task.jobKey, context.task.taskKey, database};
}

bool RunLoaderLoad(TaskContext& context, const LoaderLoadRequest& request, const LoaderLoadTexts& texts)
{
    TaskExchangeState& exchange = context.exchange;
    const ChildProgramExit run = RunLoader(context, request);
    if (texts.callLine != nullptr)
        context.Log(LogLevel::Trace, Format(texts.callLine, run.error, std::strerror(run.error)));
    // Logged before the start is checked, so a loader that did not start leaves this line too. The
    // format must take four integers in this order.
    context.Log(
        LogLevel::Trace,
        Format(texts.returnedLine, run.Returned(), context.task.jobKey, context.task.taskKey, context.sequence));
    if (!run.Started()) {
        exchange.message = LoaderStartFailure;
        context.Log(LogLevel::Trace, exchange.message);
        exchange.status = -2;
        return false;
    }
    if (texts.settle.count() > 0)
        context.sleep(texts.settle);
    // Failure is assumed before the file is read, so a loader that ended without writing a status
    // does not pass as a success.
    exchange.status = -2;
    exchange.message = NoStatusMessage;
    ReadToolResultLog(context, request.resultPath, {"QxlOdl", texts.auditWriteError});
    context.Log(LogLevel::Trace, "QxlOdl result: " + exchange.message);
    return true;
}
