#pragma once
// The few ODBC helpers the scheduler's repository calls share: the session
// objects, the first diagnostic of a handle, and a statement freed on every
// way out.

#include <string>

#include "OdbcClientLib/QxOdbcSqlTypes.h"
#include "rdbms/SessionHandles.h"

namespace odbc = Quorix::Odbc;

inline bool OdbcSucceeded(odbc::SQLRETURN rc)
{
    return rc == odbc::SQL_SUCCESS || rc == odbc::SQL_SUCCESS_WITH_INFO;
}

// SQLSTATE and up to 255 characters of text; empty texts when there is none.
using OdbcError = Quorix::Rdbms::SessionError;

// A statement on a connection, dropped when it goes out of scope.
class ScopedStatement {
public:
    explicit ScopedStatement(const Quorix::Rdbms::SessionConnection& connection);
    ScopedStatement(const ScopedStatement&) = delete;
    ScopedStatement& operator=(const ScopedStatement&) = delete;

    bool Allocated() const { return allocated_; }
    // Why the allocation failed, read from the connection.
    const OdbcError& AllocationError() const { return allocationError_; }
    Quorix::Rdbms::SessionStatement& Statement() { return statement_; }

    odbc::SQLRETURN Execute(const std::string& text) { return statement_.ExecuteDirect(text); }
    OdbcError Error() const { return statement_.Error(); }

private:
    Quorix::Rdbms::SessionStatement statement_;
    bool allocated_ = false;
    OdbcError allocationError_;
};
