/*
 * Supplies the pieces of SQL that are spelled differently on SQL Server, DB2, Teradata and Oracle.
 * There is one shared object for each database, chosen by name or by repository type. Its constant
 * spellings are built once in the constructor, while the other methods assemble text from their
 * arguments and branch on the type. The methods only return text; they run nothing.
 */
#include "DaoLib/SqlDialect.h"

#include <stdexcept>

#include "DaoLib/SqlText.h"
#include "DaoLib/TimestampLiterals.h"
#include "DaoLib/UnsupportedRepositoryType.h"
#include "common/DatabaseTypes.h"
#include "common/SqlDialectSpelling.h"
#include "common/SqlQuoting.h"
#include "common/TextConversion.h"

namespace Quorix::Dao {
namespace {

constexpr int FirstSqlServerDatetimeYear = 1753;

}  // namespace

// Members are initialised in the order the class declares them, so m_currentTimestamp must stay
// declared ahead of m_currentTimestampMinusOne, which is built from it. The length function ends
// in an open parenthesis that the caller closes.
SqlDialect::SqlDialect(int32_t type, std::wstring_view stepBack)
    : m_type(type), m_currentTimestamp(FromUtf8(SqlFunctionNamesFor(type, SqlLetterCase::Upper).currentTimestamp)),
      m_currentTimestampMinusOne(m_currentTimestamp + std::wstring(stepBack)),
      m_nullTimestamp(FromUtf8(TypedNull(type, "TIMESTAMP", SqlLetterCase::Upper))),
      m_lengthFunction(FromUtf8(SqlFunctionNamesFor(type, SqlLetterCase::Upper).length) + L"(")
{
}

const SqlDialect& SqlDialect::SqlServer()
{
    // Built on the first call and kept until the program ends, so the views handed out by its
    // accessors stay valid.
    static const SqlDialect dialect(DatabaseType::SqlServer, L" - 1");
    return dialect;
}

const SqlDialect& SqlDialect::Db2()
{
    // DB2 wants a unit with the number, whereas a bare 1 subtracted on SQL Server or Oracle means
    // one day.
    static const SqlDialect dialect(DatabaseType::Db2, L" - 1 DAY");
    return dialect;
}

const SqlDialect& SqlDialect::Teradata()
{
    static const SqlDialect dialect(DatabaseType::Teradata, L" - INTERVAL '1' SECOND");
    return dialect;
}

const SqlDialect& SqlDialect::Oracle()
{
    static const SqlDialect dialect(DatabaseType::Oracle, L" - 1");
    return dialect;
}

const SqlDialect& SqlDialect::ForRepositoryType(int32_t type)
{
    switch (type) {
    case DatabaseType::SqlServer: return SqlServer();
    case DatabaseType::Db2: return Db2();
    case DatabaseType::Teradata: return Teradata();
    case DatabaseType::Oracle: return Oracle();
    default: throw std::runtime_error(UnsupportedRepositoryTypeMessage);
    }
}

std::wstring SqlDialect::Position(std::wstring_view sought, std::wstring_view text) const
{
    std::wstring result;
    // The operand order differs: CHARINDEX and LOCATE take the sought text first, INSTR takes it
    // second. Each branch leaves the call open for the shared closing parenthesis.
    switch (m_type) {
    case DatabaseType::SqlServer: result.append(L"CHARINDEX(").append(sought).append(L", ").append(text); break;
    case DatabaseType::Db2: result.append(L"LOCATE(").append(sought).append(L", ").append(text); break;
    case DatabaseType::Teradata: result.append(L"POSITION(").append(sought).append(L" IN ").append(text); break;
    default: result.append(L"INSTR(").append(text).append(L", ").append(sought); break;
    }
    return result.append(L")");
}

std::wstring SqlDialect::Concat(std::wstring_view first, std::wstring_view second) const
{
    std::wstring result;
    if (m_type == DatabaseType::SqlServer) {
        return result.append(L"CONCAT(").append(first).append(L", ").append(second).append(L")");
    }
    // The operands are joined without enclosing parentheses, so a caller placing this in a larger
    // expression must mind operator precedence.
    return result.append(first).append(L"||").append(second);
}

std::wstring SqlDialect::MergeDeleteMatched(std::wstring_view oracleAssignment) const
{
    if (m_type == DatabaseType::Oracle) {
        // No space is added before DELETE, so the assignment has to end in one, as "t.col = t.col
        // " does.
        return std::wstring(L"WHEN MATCHED THEN UPDATE set ").append(oracleAssignment).append(L"DELETE WHERE 1=1 ");
    }
    return L"WHEN MATCHED THEN DELETE ";
}

std::wstring SqlDialect::LikeContaining(std::wstring_view column, std::wstring_view fragment) const
{
    // ContainsPattern escapes by database type, and LikeEscape must follow it so that the database
    // knows the escape character.
    return std::wstring(column).append(L" LIKE ").append(ContainsPattern(fragment, m_type)).append(LikeEscape);
}

std::wstring SqlDialect::TimestampLiteral(const Rdbms::TIMESTAMP_STRUCT& timestamp) const
{
    switch (m_type) {
    case DatabaseType::Db2: return QuoteSqlLiteral(FormatTimestamp(timestamp, 7));
    case DatabaseType::Oracle: return FormatOracleDateLiteral(timestamp);
    case DatabaseType::SqlServer: {
        // Formatted before the year is checked, so that the error message can show the refused
        // time.
        std::wstring text = FormatTimestamp(timestamp, 3);
        if (timestamp.year < FirstSqlServerDatetimeYear)
            throw std::invalid_argument("A SQL Server repository holds no time before 1753: " + ToUtf8(text));
        // Relies on FormatTimestamp putting a space between date and time: "2024-03-05
        // 14:07:09.120" becomes "2024-03-05T14:07:09.120".
        text[text.find(L' ')] = L'T';
        return QuoteSqlLiteral(text);
    }
    default: return QuoteSqlLiteral(FormatTimestamp(timestamp, 3));
    }
}

std::wstring SqlDialect::TimestampOrNull(const std::optional<Rdbms::TIMESTAMP_STRUCT>& timestamp) const
{
    return timestamp ? TimestampLiteral(*timestamp) : std::wstring(m_nullTimestamp);
}

std::wstring SqlDialect::UpperEqualsName(std::wstring_view column, std::wstring_view name) const
{
    // The database applies UPPER to both sides, so column and name are folded by the same rules.
    return std::wstring(L"UPPER(")
        .append(column)
        .append(L") = UPPER(")
        .append(QuoteUnicodeText(name, m_type))
        .append(L")");
}

}  // namespace Quorix::Dao
