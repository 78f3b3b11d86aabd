#include "tasks/export/ExportScriptHeader.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/TaskSteps.h"
#include "tasks/hostscript/ScriptHeaderRows.h"

std::string ExportScriptHeaderQuery(const TaskContext& context)
{
    return ExportScriptHeaderQuery(RepositoryTablePrefix(context.settings), context.settings.repositoryType,
                                   context.taskFlags.exportObjectTask, context.object.objectKey,
                                   context.exchange.jobKey, context.exchange.taskKey, context.sequence);
}

bool ReadExportScriptHeader(TaskContext& context, TaskScriptHeader& header)
{
    ReleaseStatement(context);
    context.Log(LogLevel::Trace, Format("Task %d Locating script header ", context.exchange.taskKey));
    return ReadScriptHeaderRows(context, ExportScriptHeaderQuery(context), false, header);
}
