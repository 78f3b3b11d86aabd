#pragma once

#include "repository/RepositoryStatement.h"

#include <string>
#include <vector>

// A text column read whole, however long. It is first bound to a buffer of
// the given size; when a fetched value turned out longer (the driver then
// reports its full length), the query runs again with a buffer that holds
// it. A value whose length the driver cannot tell, or one beyond
// maxWholeTextLength, fails with a message that says so rather than
// arriving cut.
class WholeTextColumn {
public:
    static constexpr size_t maxWholeTextLength = 64 * 1024 * 1024;

    explicit WholeTextColumn(size_t initialBufferSize) : buffer(initialBufferSize, '\0') { }

    enum class Result { Row, NoRow, Failed };

    // Runs the query (its first column is this text) and fetches its first
    // row. `what` names the value in the message of a value that cannot be
    // read whole; the other messages are those of the execute and the fetch.
    Result ReadFirstRow(RepositoryStatement& statement, CQxlMetaCom& meta, const std::string& sql,
                        const std::string& what, const std::string& executeMessage, const std::string& fetchMessage);

    bool IsNull() const { return indicator == odbc::SQL_NULL_DATA; }
    std::string Value() const;

private:
    std::vector<char> buffer;
    odbc::SQLLEN indicator = odbc::SQL_NULL_DATA;
};
