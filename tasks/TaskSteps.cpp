#include "tasks/TaskSteps.h"

#include "common/LogLevel.h"
#include "repository/RepositoryText.h"

void ReleaseStatement(TaskContext& context)
{
    if (!context.statement.Allocated())
        return;
    context.statement.Unbind();
    context.statement.ResetParameters();
    context.statement.CloseCursor();
}

Quorix::Rdbms::SessionError StatementError(const TaskContext& context)
{
    return ReadSessionError(&context.session.environment, &context.session.connection, &context.statement);
}

void FailTask(TaskContext& context, const std::string& message)
{
    context.exchange.status = -2;
    context.exchange.message = CutTo(message, TaskMessageLength);
}

void FailTaskWithErrorRow(TaskContext& context, const std::string& message)
{
    FailTask(context, message);
    const TaskExchangeState& exchange = context.exchange;
    if (!context.metaCom.WriteErrorRow("I", exchange.jobName, exchange.taskName, context.sequence, message, "", "",
                                       exchange.taskKey, exchange.jobKey, ""))
        context.Log(LogLevel::Error, "QxWrkError write error.");
}

void FailLookup(TaskContext& context, const std::string& what, const std::string& message)
{
    const Quorix::Rdbms::SessionError error = StatementError(context);
    context.Log(LogLevel::Error, what + " " + error.state + ". " + error.message);
    FailTask(context, message);
}

std::string RepositoryTablePrefix(const TaskSettings& settings)
{
    return settings.repositoryType == DatabaseType::Db2 ? settings.metadataQualifier : std::string();
}

std::string RepositoryStatementEnd(const TaskSettings& settings)
{
    return settings.repositoryType == DatabaseType::Oracle ? "" : ";";
}
