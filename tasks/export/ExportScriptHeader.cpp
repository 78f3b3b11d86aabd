/*
 * Runs the header query on the thread's own statement, which is released first so that the new
 * read can use it, and leaves it to TakeScriptHeader to fill the header or fail the task.
 */
#include "tasks/export/ExportScriptHeader.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/TaskSteps.h"
#include "tasks/hostscript/ScriptHeaderRows.h"

bool ReadExportScriptHeader(TaskContext& context, TaskScriptHeader& header)
{
    ReleaseStatement(context);
    context.Log(LogLevel::Trace, Format("Task %d Locating script header ", context.task.taskKey));
    const ExportHeaderRequest request {context.taskFlags.exportObjectTask, context.object.objectKey,
                                       context.task.jobKey, context.task.taskKey, context.sequence};
    SessionRead read = ThreadStatement(context);
    return TakeScriptHeader(context, ReadExportScriptHeader(read, RepositoryNamingOf(context.settings), request),
                            header);
}
