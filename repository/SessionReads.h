#pragma once
// What the readers of the executors' statements share. They run on a
// statement of the caller's own repository connection (the job thread's
// session, or one an executor opened), never on the access object's pool:
// what a statement sees of the thread's transaction, and how many
// connections a job holds, stay as the caller has them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "repository/RepositoryStatement.h"

// The statement a reader runs on, with the session it belongs to when its
// failures are read over the session's handles too.
class SessionRead {
public:
    SessionRead(const Quorix::Rdbms::Session& session, Quorix::Rdbms::SessionStatement& statement)
        : session_(&session), statement_(statement)
    {
    }
    explicit SessionRead(Quorix::Rdbms::SessionStatement& statement) : statement_(statement) { }

    void Bind(odbc::SQLUSMALLINT column, BoundText& text) { text.BindTo(statement_, column); }
    void Bind(odbc::SQLUSMALLINT column, BoundInteger& integer) { integer.BindTo(statement_, column); }
    odbc::SQLRETURN Execute(const std::string& sql) { return statement_.ExecuteDirect(sql); }
    odbc::SQLRETURN Fetch() { return statement_.Fetch(); }
    // The failure of the last call, read once.
    Quorix::Rdbms::SessionError Error() const;
    // Unbinds the columns, resets the parameters and closes the cursor.
    void Release();
    // Unbinds the columns and closes the cursor, parameters left bound.
    void UnbindAndClose();

    Quorix::Rdbms::SessionStatement& Statement() { return statement_; }

private:
    const Quorix::Rdbms::Session* session_ = nullptr;
    Quorix::Rdbms::SessionStatement& statement_;
};

// How the repository spells its tables: its type and, on DB2 and Teradata,
// the metadata qualifier of its work tables.
struct RepositoryNaming {
    std::int32_t repositoryType = 0;
    std::string metadataQualifier;

    std::string TablePrefix() const;
};

enum class SessionStep { Execute, Fetch };

// The step of a read that failed, with the driver's failure read at once.
struct SessionReadFailure {
    SessionStep step = SessionStep::Execute;
    Quorix::Rdbms::SessionError error;
};

// The rows a read fetched, in their order, up to the end of the data or
// its failure.
template <typename Row> struct SessionRows {
    std::vector<Row> rows;
    std::optional<SessionReadFailure> failure;
    // A row was fetched beyond the most the reader takes; no further row was
    // fetched.
    bool tooMany = false;

    bool Failed(SessionStep step) const { return failure && failure->step == step; }
};

// Fetches the rows of the statement executed already into Rows made by
// take from the bound columns; at most maxRows rows are taken.
template <typename Row, typename Take>
SessionRows<Row> FetchSessionRows(SessionRead& read, Take take, std::size_t maxRows = static_cast<std::size_t>(-1))
{
    SessionRows<Row> result;
    for (;;) {
        const odbc::SQLRETURN rc = read.Fetch();
        if (rc == odbc::SQL_NO_DATA)
            break;
        if (!odbc::SQL_SUCCEEDED(rc)) {
            result.failure = SessionReadFailure {SessionStep::Fetch, read.Error()};
            break;
        }
        if (result.rows.size() == maxRows) {
            result.tooMany = true;
            break;
        }
        result.rows.push_back(take());
    }
    return result;
}

// Executes sql on the columns bound already, then fetches as above.
template <typename Row, typename Take>
SessionRows<Row> ReadSessionRows(SessionRead& read, const std::string& sql, Take take,
                                 std::size_t maxRows = static_cast<std::size_t>(-1))
{
    if (!odbc::SQL_SUCCEEDED(read.Execute(sql))) {
        SessionRows<Row> result;
        result.failure = SessionReadFailure {SessionStep::Execute, read.Error()};
        return result;
    }
    return FetchSessionRows<Row>(read, take, maxRows);
}
