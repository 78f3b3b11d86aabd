/*
 * Builds the ODBC handles in their order of dependence: environment, connection, then statement.
 * Open must succeed before AllocateStatement, and ResetStatement belongs between two queries on
 * the shared statement. Each failure is copied into error_ before the handles it is read from are
 * freed.
 */
#include "tasks/childprogram/OwnRepositoryConnection.h"

using namespace Quorix::Odbc;

namespace {

bool Succeeded(SQLRETURN rc)
{
    // Success with information is only a warning, so the connection stays usable.
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

}  // namespace

bool OwnRepositoryConnection::Open(const MetaConnectionSettings& settings)
{
    if (!Succeeded(session_.environment.Allocate())) {
        error_ = session_.environment.Error();
        session_.Close();
        return false;
    }
    if (!Succeeded(session_.connection.Allocate(session_.environment))) {
        // Read from the environment, since ODBC reports a failed allocation on the parent handle.
        error_ = session_.environment.Error();
        session_.Close();
        return false;
    }
    if (!Succeeded(session_.connection.Connect(settings.MetaDsn, settings.MetaUser, settings.MetaPassword,
                                               settings.MetaDsnArchitecture))) {
        error_ = session_.connection.Error();
        // Never connected: only the handles are freed.
        session_.connection.Free();
        session_.environment.Free();
        return false;
    }
    return true;
}

bool OwnRepositoryConnection::AllocateStatement()
{
    if (Succeeded(statement_.Allocate(session_.connection)))
        return true;
    error_ = session_.connection.Error();
    statement_.Drop();
    return false;
}

void OwnRepositoryConnection::ResetStatement()
{
    statement_.CloseCursor();
    statement_.Unbind();
}
