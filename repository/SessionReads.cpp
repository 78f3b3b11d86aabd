#include "repository/SessionReads.h"

#include "repository/RepositoryDialect.h"

Quorix::Rdbms::SessionError SessionRead::Error() const
{
    if (!session_)
        return statement_.Error();
    return Quorix::Rdbms::ReadSessionError(&session_->environment, &session_->connection, &statement_);
}

void SessionRead::Release()
{
    if (!statement_.Allocated())
        return;
    statement_.Unbind();
    statement_.ResetParameters();
    statement_.CloseCursor();
}

void SessionRead::UnbindAndClose()
{
    statement_.Unbind();
    statement_.CloseCursor();
}

std::string RepositoryNaming::TablePrefix() const
{
    return RepositoryTablePrefix(repositoryType, metadataQualifier);
}
