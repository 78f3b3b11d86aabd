#pragma once
// The few ODBC helpers the main thread's repository calls share: the
// first diagnostic of a handle, and a statement freed on every way out.

#include <string>

#include "OdbcClientLib/QxOdbc.h"

namespace odbc = Quorix::Odbc;

inline bool OdbcSucceeded(odbc::SQLRETURN rc)
{
    return rc == odbc::SQL_SUCCESS || rc == odbc::SQL_SUCCESS_WITH_INFO;
}

struct OdbcError {
    std::string state;
    std::string message;
};

// The diagnostic of the first handle given (SQLSTATE and up to 255
// characters of text); empty texts when there is none.
OdbcError ReadOdbcError(odbc::SQLHENV environment, odbc::SQLHDBC connection, odbc::SQLHSTMT statement);

// A statement on a connection, dropped when it goes out of scope.
class ScopedStatement {
public:
    explicit ScopedStatement(odbc::SQLHDBC connection);
    ~ScopedStatement();
    ScopedStatement(const ScopedStatement&) = delete;
    ScopedStatement& operator=(const ScopedStatement&) = delete;

    bool Allocated() const { return allocated_; }
    // Why the allocation failed, read from the connection.
    const OdbcError& AllocationError() const { return allocationError_; }
    odbc::SQLHSTMT Handle() const { return statement_; }

    odbc::SQLRETURN Execute(const std::string& text);
    OdbcError Error() const { return ReadOdbcError(nullptr, nullptr, statement_); }

private:
    odbc::SQLHSTMT statement_ = nullptr;
    bool allocated_ = false;
    OdbcError allocationError_;
};

// Disconnects and frees a connection and its environment, in that order;
// both handles are null afterwards.
void CloseConnection(odbc::SQLHENV& environment, odbc::SQLHDBC& connection);
