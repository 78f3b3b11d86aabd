#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rdbms/OdbcTypes.h"

namespace Quorix::Dao {

// The SQL idioms that differ between the four repository databases. A
// database variant of a table class takes its dialect by name
// (SqlDialect::Oracle()); an operation that varies one detail by the
// repository type without a variant asks ForRepositoryType.
class SqlDialect {
public:
    static const SqlDialect& SqlServer();
    static const SqlDialect& Db2();
    static const SqlDialect& Teradata();
    static const SqlDialect& Oracle();
    // Throws std::runtime_error "Unsupported metadata repository type" for a
    // type other than 2, 3, 4 or 5.
    static const SqlDialect& ForRepositoryType(int32_t type);

    int32_t Type() const { return m_type; }

    // "GETDATE()", "CURRENT TIMESTAMP", "CURRENT_TIMESTAMP", "SYSDATE".
    std::wstring_view CurrentTimestamp() const { return m_currentTimestamp; }
    // The current time minus one day (Teradata: minus one second).
    std::wstring_view CurrentTimestampMinusOne() const { return m_currentTimestampMinusOne; }
    // A NULL timestamp in a value list: DB2 needs the cast.
    std::wstring_view NullTimestamp() const { return m_nullTimestamp; }
    // The opening of the text-length function, "LEN(" and its kin.
    std::wstring_view LengthFunction() const { return m_lengthFunction; }

    // The position of sought inside text.
    std::wstring Position(std::wstring_view sought, std::wstring_view text) const;
    // The two operands joined: CONCAT(a, b) on SQL Server, a||b elsewhere.
    std::wstring Concat(std::wstring_view first, std::wstring_view second) const;
    // The MERGE clause that deletes the matched rows. Oracle cannot delete
    // without an update first, so it writes the given assignment (for example
    // "t.col = t.col ") and deletes every row it updated.
    std::wstring MergeDeleteMatched(std::wstring_view oracleAssignment) const;
    // column LIKE '%fragment%' with every character of the fragment taken as
    // itself: the pattern characters of the database ("%", "_", "[" on SQL
    // Server) and the escape character are escaped, the quotes doubled.
    std::wstring LikeContaining(std::wstring_view column, std::wstring_view fragment) const;
    // A caller's timestamp as this database takes it, the one form every
    // statement writes: quoted with seven fraction digits on DB2 and three on
    // Teradata; on SQL Server quoted in the ISO form with a "T" and three
    // digits, which its datetime reads alike under every language and date
    // format, and a year before 1753, which datetime cannot hold, throws
    // std::invalid_argument; on Oracle a TO_DATE expression with its format,
    // in whole seconds, so that the session's date format plays no part. An
    // absent one is NullTimestamp.
    std::wstring TimestampLiteral(const Rdbms::TIMESTAMP_STRUCT& timestamp) const;
    std::wstring TimestampOrNull(const std::optional<Rdbms::TIMESTAMP_STRUCT>& timestamp) const;
    // UPPER(column) = UPPER('name'): a case-blind comparison of a name column
    // as it is, with the name an N'' literal on SQL Server, whose plain
    // literals keep only the characters of the server's code page.
    std::wstring UpperEqualsName(std::wstring_view column, std::wstring_view name) const;

private:
    // The spellings come from common/SqlDialectSpelling.h; stepBack, what
    // CurrentTimestampMinusOne subtracts, is the dialect's own.
    SqlDialect(int32_t type, std::wstring_view stepBack);

    int32_t m_type;
    std::wstring m_currentTimestamp;
    std::wstring m_currentTimestampMinusOne;
    std::wstring m_nullTimestamp;
    std::wstring m_lengthFunction;
};

}  // namespace Quorix::Dao
