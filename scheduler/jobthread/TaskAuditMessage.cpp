// A task failure as an audit row, for the handlers of the job thread.

#include "common/Format.h"
#include "scheduler/jobthread/JobThread.h"
#include "scheduler/mainthread/Scheduler.h"

void JobThread::WriteTaskAuditMessage(std::string& message)
{
    Log(LogLevel::Connection, "%s.", message.c_str());
    const structQxlTask& task = metaCom_->currentTask;
    if (metaCom_->WriteAuditRow("E", task.jobName, task.taskName, task.sequence, message, "", "", task.taskKey,
                                task.jobKey))
        return;
    scheduler_.Log(message, LogLevel::Error);
    message = Format("%d/%d Failure QxWrkAudit write error.", task.sequence, jobThread_);
    scheduler_.Log(message, LogLevel::Error);
}
