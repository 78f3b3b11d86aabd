#include "tasks/hostscript/ScriptTaskSteps.h"

#include "repository/RepositoryText.h"

void ReleaseStatement(ScriptTaskContext& context)
{
    if (!context.statement.Allocated())
        return;
    context.statement.Unbind();
    context.statement.ResetParameters();
    context.statement.CloseCursor();
}

Quorix::Rdbms::SessionError StatementError(const ScriptTaskContext& context)
{
    return ReadSessionError(&context.session.environment, &context.session.connection, &context.statement);
}

void FailTask(ScriptTaskContext& context, const std::string& message)
{
    context.exchange.status = -2;
    context.exchange.message = CutTo(message, TaskMessageLength);
}

std::string RepositoryTablePrefix(const TaskSettings& settings)
{
    return settings.repositoryType == RepositoryDb2 ? settings.metadataQualifier : std::string();
}

std::string RepositoryStatementEnd(const TaskSettings& settings)
{
    return settings.repositoryType == RepositoryOracle ? "" : ";";
}
