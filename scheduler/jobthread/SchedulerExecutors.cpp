// The executors' entries as members of the scheduler; the executors
// themselves live in tasks/.

#include "scheduler/mainthread/Scheduler.h"
#include "tasks/hostscript/ScriptTaskExecutor.h"
#include "tasks/loader/ExportProgram.h"
#include "tasks/sqlblock/SqlBlockRunner.h"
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

bool CScheduler::RunSqlBlock(TaskContext& context, SqlBlockRun& run)
{
    return ::RunSqlBlock(context, run);
}

void CScheduler::RunExportProgram(TaskContext& context, std::int32_t objectKey, const std::string& objectName,
                                  std::int32_t sequence, std::int32_t jobKey, std::int32_t taskKey,
                                  std::int32_t& status, std::string& message)
{
    ::RunExportProgram(context, objectKey, objectName, sequence, jobKey, taskKey, status, message);
}
