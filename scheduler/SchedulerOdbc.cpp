/*
 * Manages ODBC handles for repository calls: a ScopedStatement allocates a statement on a
 * connection, runs texts and drops it, and failures are read back as SQLSTATE and message. Check
 * Allocated() before Execute, which does not test the handle.
 */
#include "scheduler/SchedulerOdbc.h"

#include <cstring>
#include <vector>

using namespace Quorix::Odbc;

OdbcError ReadOdbcError(SQLHENV environment, SQLHDBC connection, SQLHSTMT statement)
{
    SQLCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    SQLCHAR message[256] = {};
    SQLSMALLINT length = 0;
    OdbcError error;
    // The size passed is 255, so the last byte of the zeroed buffer stays a terminator.
    if (OdbcSucceeded(SQLErrorA(environment, connection, statement, state, &nativeError, message,
                                static_cast<SQLSMALLINT>(sizeof message - 1), &length))) {
        error.state.assign(reinterpret_cast<const char*>(state), strnlen(reinterpret_cast<const char*>(state), 5));
        error.message = reinterpret_cast<const char*>(message);
    }
    return error;
}

ScopedStatement::ScopedStatement(SQLHDBC connection)
{
    allocated_ = connection && OdbcSucceeded(SQLAllocStmt(connection, &statement_));
    if (!allocated_) {
        statement_ = nullptr;
        allocationError_ = ReadOdbcError(nullptr, connection, nullptr);
    }
}

ScopedStatement::~ScopedStatement()
{
    if (allocated_)
        SQLFreeStmt(statement_, SQL_DROP);
}

SQLRETURN ScopedStatement::Execute(const std::string& text)
{
    // The call takes a writable, zero-terminated buffer, hence the copy; a zero byte inside the
    // text would end the statement early.
    std::vector<SQLCHAR> buffer(text.begin(), text.end());
    buffer.push_back(0);
    return SQLExecDirectA(statement_, buffer.data(), SQL_NTS);
}

void CloseConnection(SQLHENV& environment, SQLHDBC& connection)
{
    if (connection) {
        SQLDisconnect(connection);
        SQLFreeConnect(connection);
    }
    if (environment)
        SQLFreeEnv(environment);
    // Nulling the caller's handles makes a second call do nothing.
    connection = nullptr;
    environment = nullptr;
}
