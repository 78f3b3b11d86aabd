/*
 * Chooses between an object's own values and its parent's or target's, and audits a task's error
 * with the log as fallback.
 */
#include "scheduler/JobWorkRecords.h"

#include "common/Format.h"
#include "scheduler/JobThread.h"
#include "scheduler/Scheduler.h"

std::int32_t GetEffectiveObjectType(const structQxlObject& object)
{
    return object.parentType > 0 ? object.parentType : object.objectType;
}

std::int32_t GetEffectiveDatabaseType(const structQxlObject& object)
{
    // A target type of -1 (unknown) or 0 yields to the connection's.
    return object.targetDbType > 0 ? object.targetDbType : object.connectionDbType;
}

void JobThread::WriteTaskAuditMessage(std::string& message)
{
    Log(LogLevel::Connection, "%s.", message.c_str());
    const structQxlTask& task = metaCom_->currentTask;
    if (metaCom_->WriteAuditRow("E", task.jobName, task.taskName, task.sequence, message, "", "", task.taskKey,
                                task.jobKey))
        return;
    // The original text is logged before it is overwritten; the caller's string then holds the
    // write failure.
    scheduler_.Log(message, LogLevel::Error);
    message = Format("%d/%d Failure QxWrkAudit write error.", task.sequence, jobThread_);
    scheduler_.Log(message, LogLevel::Error);
}
