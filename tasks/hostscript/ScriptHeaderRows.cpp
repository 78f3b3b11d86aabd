#include "tasks/hostscript/ScriptHeaderRows.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/TaskSteps.h"

bool TakeScriptHeader(TaskContext& context, const SessionRows<ScriptHeaderRow>& rows, TaskScriptHeader& header)
{
    if (rows.Failed(SessionStep::Execute)) {
        FailLookup(context, "Script header lookup error", rows.failure->error,
                   "Could not find script in qx_wrk_task_scr_hdr Failed ");
        context.writePlainLog(LogLevel::Error, rows.failure->error.statement);
        return false;
    }
    if (!rows.rows.empty())
        header = rows.rows.back();
    if (rows.failure)
        FailLookup(context, "Script header fetch lookup error", rows.failure->error,
                   "Could not fetch script in qx_wrk_task_scr_hdr Failed ");
    context.Log(LogLevel::Trace,
                Format("Task %d Host = %s, Script = %s, Load = %s, work = %s ", context.task.taskKey,
                       header.hostType.c_str(), header.scriptType.c_str(), header.loadType.c_str(),
                       header.workDirectory.c_str()));
    return !rows.failure;
}
