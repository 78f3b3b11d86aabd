// The executors' entries as members of the scheduler; the executors
// themselves live in tasks/.

#include "scheduler/mainthread/Scheduler.h"
#include "tasks/hostscript/ScriptTaskExecutor.h"
#include "tasks/tabular/TabularUpdate.h"

bool CScheduler::ExecuteScriptTask(ScriptTaskContext& context, bool targetAware)
{
    return ::ExecuteScriptTask(context, targetAware);
}

bool CScheduler::RunTabularUpdate(int slotIndex, std::int32_t jobKey, std::int32_t taskKey, const std::string& taskName,
                                  CQxlMetaCom& metaCom, const structQxlObject& object)
{
    const JobSlot& slot = slots_[slotIndex];
    TabularUpdateTask task;
    task.jobName = slot.jobName;
    task.taskName = taskName;
    task.sequence = slot.sequence;
    task.jobThread = slot.jobThreadNumber;
    task.jobKey = jobKey;
    task.taskKey = taskKey;
    return ::RunTabularUpdate(task, metaCom, object, [](const std::string& text, int level) { WriteLog(text, level); });
}
