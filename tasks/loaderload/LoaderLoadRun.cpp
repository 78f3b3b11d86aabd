#include "tasks/loaderload/LoaderLoadRun.h"

#include "common/LogLevel.h"
#include "tasks/childprogram/LoaderArguments.h"
#include "tasks/childprogram/ToolResultLog.h"
#include "tasks/loader/LoaderProgram.h"

namespace {

constexpr const char* NoStatusMessage =
    "Execution of application QxlOdl.exe failed! Please check the scheduler log-file.";

}  // namespace

ChildProgramExit RunLoaderForLoad(TaskContext& context, const LoaderLoadRequest& request)
{
    const TaskSettings& settings = context.settings;
    const ChildProgramCommand command {
        settings.programDirectory + LoaderProgramName,
        BuildLoaderCommandLine(0, request.objectKey, context.exchange.taskName, "Process", context.sequence,
                               settings.logLevel, true, request.jobNumber, request.taskNumber, request.database,
                               PositionalOptionStyle),
        request.resultPath,
        request.resultPath,
    };
    context.Log(LogLevel::Trace, CommandLineText(command));
    return RunChildProgram(command);
}

void ReadLoaderResultFile(TaskContext& context, const std::string& resultPath, const char* auditWriteError)
{
    TaskExchangeState& exchange = context.exchange;
    exchange.status = -2;
    exchange.message = NoStatusMessage;
    ReadToolResultLog(context, resultPath, {"QxlOdl", auditWriteError});
    context.Log(LogLevel::Trace, "QxlOdl result: " + exchange.message);
}

void FailLoaderStart(TaskContext& context)
{
    context.exchange.message = LoaderStartFailure;
    context.Log(LogLevel::Trace, context.exchange.message);
    context.exchange.status = -2;
}
