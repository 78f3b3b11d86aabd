#include "tasks/TaskAuditMessage.h"

#include "common/Format.h"
#include "common/LogLevel.h"

void WriteTaskAuditMessage(TaskContext& context, std::string& message)
{
    context.Log(LogLevel::Connection, message + ".");
    const structQxlTask& task = context.task;
    if (context.metaCom.WriteAuditRow("E", task.jobName, task.taskName, task.sequence, message, "", "", task.taskKey,
                                      task.jobKey))
        return;
    context.writePlainLog(LogLevel::Error, message);
    message = Format("%d/%d Failure QxWrkAudit write error.", task.sequence, context.jobThread);
    context.writePlainLog(LogLevel::Error, message);
}
