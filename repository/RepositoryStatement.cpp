/*
 * Runs SQL on one borrowed statement slot and passes ODBC results through the check of the
 * repository access object. Execute runs the text, Bind ties a column to the caller's buffer, and
 * a later fetch fills it, so the bound objects must outlive the last fetch. The held flag says
 * whether the slot still has to be given back; Release clears it, and so does a failed check that
 * releases.
 */
#include "repository/RepositoryStatement.h"

#include <cstring>

using namespace odbc;

std::string BoundText::Value() const
{
    if (IsNull())
        return {};
    // The text ends at the first NUL, or at the end of the buffer if there is none, so the read
    // never runs past it.
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

RepositoryStatement::RepositoryStatement(CQxlMetaCom& meta) : meta(meta)
{
    held = meta.AcquireStatement(slot, statement);
}

RepositoryStatement::~RepositoryStatement()
{
    Release();
}

void RepositoryStatement::Release()
{
    if (held)
        meta.ReleaseStatement(slot);
    held = false;
}

bool RepositoryStatement::Check(SQLRETURN rc, const std::string& sql, const std::string& failureMessage,
                                const OdbcCheck& check)
{
    const bool failed = meta.CheckOdbcResult(slot, rc, sql, failureMessage, check.appendDriverText, check.acceptInfo,
                                             check.releaseOnFailure, check.acceptNative100, check.enabled);
    // The failed check has already given the slot back; with held left true, the destructor would
    // release it a second time.
    if (failed && check.releaseOnFailure)
        held = false;
    return !failed;
}

bool RepositoryStatement::Execute(const std::string& sql, const std::string& failureMessage, OdbcCheck check)
{
    return Check(statement->ExecuteDirect(sql), sql, failureMessage, check);
}

bool RepositoryStatement::ExecuteAllowingNoRows(const std::string& sql, const std::string& failureMessage,
                                                OdbcCheck check)
{
    const SQLRETURN rc = statement->ExecuteDirect(sql);
    // SQL_NO_DATA skips the check, so no failure is reported and the slot stays held.
    return rc == SQL_NO_DATA || Check(rc, sql, failureMessage, check);
}

void BoundText::BindTo(Quorix::Rdbms::SessionStatement& statement, SQLUSMALLINT column)
{
    statement.BindColumn(column, SQL_C_CHAR, buffer.data(), static_cast<SQLLEN>(buffer.size()), &indicator);
}

void BoundInteger::BindTo(Quorix::Rdbms::SessionStatement& statement, SQLUSMALLINT column)
{
    statement.BindColumn(column, SQL_C_SLONG, &value, sizeof value, &indicator);
}

void RepositoryStatement::Bind(int column, BoundText& text)
{
    // Clears text left by an earlier use but keeps the size, which BindTo passes on as the
    // column's limit.
    text.buffer.assign(text.buffer.size(), '\0');
    text.BindTo(*statement, static_cast<SQLUSMALLINT>(column));
}

void RepositoryStatement::Bind(int column, BoundInteger& integer)
{
    integer.BindTo(*statement, static_cast<SQLUSMALLINT>(column));
}

RepositoryStatement::Fetched RepositoryStatement::Fetch(const std::string& failureMessage, OdbcCheck check)
{
    const SQLRETURN rc = statement->Fetch();
    if (rc == SQL_NO_DATA)
        return Fetched::NoData;
    return Check(rc, "", failureMessage, check) ? Fetched::Row : Fetched::Failed;
}

bool RepositoryStatement::FetchRow(const std::string& failureMessage, OdbcCheck check)
{
    return Check(statement->Fetch(), "", failureMessage, check);
}
