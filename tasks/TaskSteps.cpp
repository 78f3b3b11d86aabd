#include "tasks/TaskSteps.h"

#include "common/LogLevel.h"
#include "repository/RepositoryText.h"

SessionRead ThreadStatement(TaskContext& context)
{
    return SessionRead(context.session, context.statement);
}

RepositoryNaming RepositoryNamingOf(const TaskSettings& settings)
{
    return {settings.repositoryType, settings.metadataQualifier};
}

void ReleaseStatement(TaskContext& context)
{
    ThreadStatement(context).Release();
}

Quorix::Rdbms::SessionError StatementError(const TaskContext& context)
{
    return SessionRead(context.session, context.statement).Error();
}

void FailTask(TaskContext& context, const std::string& message)
{
    context.exchange.status = -2;
    context.exchange.message = CutTo(message, TaskMessageLength);
}

void FailTaskWithErrorRow(TaskContext& context, const std::string& message)
{
    FailTask(context, message);
    if (!context.metaCom.WriteErrorRow("I", context.task.jobName, context.task.taskName, context.sequence, message, "",
                                       "", context.task.taskKey, context.task.jobKey, ""))
        context.Log(LogLevel::Error, "QxWrkError write error.");
}

void FailLookup(TaskContext& context, const std::string& what, const std::string& message)
{
    FailLookup(context, what, StatementError(context), message);
}

void FailLookup(TaskContext& context, const std::string& what, const Quorix::Rdbms::SessionError& error,
                const std::string& message)
{
    context.Log(LogLevel::Error, what + " " + error.state + ". " + error.message);
    FailTask(context, message);
}
