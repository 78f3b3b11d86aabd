#include "repository/SessionReads.h"

#include "repository/RepositoryDialect.h"

void SessionRead::Bind(odbc::SQLUSMALLINT column, BoundText& text)
{
    statement_.BindColumn(column, odbc::SQL_C_CHAR, text.buffer.data(), static_cast<odbc::SQLLEN>(text.buffer.size()),
                          &text.indicator);
}

void SessionRead::Bind(odbc::SQLUSMALLINT column, BoundInteger& integer)
{
    statement_.BindColumn(column, odbc::SQL_C_SLONG, &integer.value, sizeof integer.value, &integer.indicator);
}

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
