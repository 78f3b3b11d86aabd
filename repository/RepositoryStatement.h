#pragma once

#include "repository/CQxlMetaCom.h"

#include <string>
#include <vector>

// The flags of CQxlMetaCom::CheckOdbcResult; the defaults are the standard
// check.
struct OdbcCheck {
    bool appendDriverText = false;
    bool acceptInfo = true;
    bool releaseOnFailure = true;
    bool acceptNative100 = false;
    bool enabled = true;
};

// A result column bound to a fixed-width text buffer: longer values arrive
// cut, NULL reads as empty.
class BoundText {
public:
    explicit BoundText(size_t bufferSize) : buffer(bufferSize, '\0') { }
    std::string Value() const;
    bool IsNull() const { return indicator == odbc::SQL_NULL_DATA; }
    // Binds the buffer as the statement's result column.
    void BindTo(Quorix::Rdbms::SessionStatement& statement, odbc::SQLUSMALLINT column);

private:
    friend class RepositoryStatement;
    std::vector<char> buffer;
    odbc::SQLLEN indicator = odbc::SQL_NULL_DATA;
};

// A result column bound to a 32-bit integer.
class BoundInteger {
public:
    int32_t Value(int32_t nullValue = 0) const { return IsNull() ? nullValue : value; }
    bool IsNull() const { return indicator == odbc::SQL_NULL_DATA; }
    void BindTo(Quorix::Rdbms::SessionStatement& statement, odbc::SQLUSMALLINT column);

private:
    odbc::SQLINTEGER value = 0;
    odbc::SQLLEN indicator = odbc::SQL_NULL_DATA;
};

// One use of a statement slot of the repository access object: acquired on
// construction, each call checked, released on Release or destruction
// unless a failed check has released it already.
class RepositoryStatement {
public:
    explicit RepositoryStatement(CQxlMetaCom& meta);
    ~RepositoryStatement();
    RepositoryStatement(const RepositoryStatement&) = delete;
    RepositoryStatement& operator=(const RepositoryStatement&) = delete;

    bool Acquired() const { return held; }

    // True when the statement ran (or its failure was accepted by the check).
    bool Execute(const std::string& sql, const std::string& failureMessage, OdbcCheck check = {});

    // The same for an UPDATE or DELETE that may match no row: its
    // SQL_NO_DATA is success.
    bool ExecuteAllowingNoRows(const std::string& sql, const std::string& failureMessage, OdbcCheck check = {});

    void Bind(int column, BoundText& text);
    void Bind(int column, BoundInteger& integer);

    enum class Fetched { Row, NoData, Failed };
    // SQL_NO_DATA ends a row loop without a check; every other result is
    // checked.
    Fetched Fetch(const std::string& failureMessage, OdbcCheck check = {});
    // One row is expected: no row is a failed fetch.
    bool FetchRow(const std::string& failureMessage, OdbcCheck check = {});

    void Release();

    // The slot's statement, for calls beyond the checked ones above.
    Quorix::Rdbms::SessionStatement& Statement() { return *statement; }
    int32_t Slot() const { return slot; }

private:
    bool Check(odbc::SQLRETURN rc, const std::string& sql, const std::string& failureMessage, const OdbcCheck& check);

    CQxlMetaCom& meta;
    bool held = false;
    int32_t slot = 0;
    // Until a slot is held, calls go to a statement without a handle and
    // answer SQL_INVALID_HANDLE.
    Quorix::Rdbms::SessionStatement noStatement;
    Quorix::Rdbms::SessionStatement* statement = &noStatement;
};
