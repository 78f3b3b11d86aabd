// The executors' entries as members of the scheduler; the executors
// themselves live in tasks/.

#include "scheduler/mainthread/Scheduler.h"
#include "tasks/hostscript/ScriptTaskExecutor.h"

bool CScheduler::ExecuteScriptTask(ScriptTaskContext& context, bool targetAware)
{
    return ::ExecuteScriptTask(context, targetAware);
}
