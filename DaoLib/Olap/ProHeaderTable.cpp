/*
 * Builds and sends the SQL for procedure headers. Reads share one SELECT helper that takes a
 * trailing clause, and the two stamps share one UPDATE helper. New headers and stamps go to the
 * table named by WrittenHeaders(), which a dialect variant can override, while the remaining
 * statements use the fixed header table. Time values come from Dialect(), so the same code serves
 * each database.
 */
#include "DaoLib/Olap/ProHeaderTable.h"

#include <stdexcept>

namespace Quorix::Dao {
namespace {

// Where every repository reads, changes, copies and deletes headers.
constexpr std::wstring_view HeaderTable = L"qx_pro_header";

// Each value as the header's full insert writes it: the timestamps in the
// dialect's own form.
std::wstring Literal(int32_t number, const SqlDialect&)
{
    // The dialect goes unused for numbers and texts, but the shared signature lets one macro call
    // Literal for a column of each kind.
    return std::to_wstring(number);
}
std::wstring Literal(const std::wstring& text, const SqlDialect&)
{
    return Quoted(text);
}
std::wstring Literal(const std::optional<Rdbms::TIMESTAMP_STRUCT>& timestamp, const SqlDialect& dialect)
{
    return dialect.TimestampOrNull(timestamp);
}

// Turns COLUMN(Text, ph_name, 64) into ColumnLiteral {L"ph_name", Literal(values.ph_name,
// dialect)}, with the member's type choosing the overload. The L"" prefix makes the stringized
// name wide, and the expansion relies on variables called values and dialect where it is used.
#define QX_PRO_HEADER_LITERAL(kind, column, ...) ColumnLiteral {L"" #column, Literal(values.column, dialect)},

ColumnLiterals HeaderLiterals(const ProHeaderValues& values, const SqlDialect& dialect)
{
    return ColumnLiterals {QX_PRO_HEADER_COLUMNS(QX_PRO_HEADER_LITERAL)};
}

#undef QX_PRO_HEADER_LITERAL

}  // namespace

bool ProHeaderTable::Insert(int32_t objectKey, const std::wstring& name, const std::wstring& purpose,
                            const std::wstring& type, const std::wstring& author, const std::wstring& status,
                            bool backdateUpdated, int32_t connectKey)
{
    const SqlDialect& dialect = Dialect();
    // Columns and values match by position, eleven of each: the constant 0 lands in ph_user_key,
    // followed by the created, updated and compiled times. Columns not listed get the table's
    // defaults.
    return ExecuteReportingChange(
        Sql() << L"INSERT INTO " << Table(WrittenHeaders())
              << L" (ph_obj_key, ph_name, ph_purpose, ph_type, ph_user_key, ph_created, ph_updated, ph_compiled, "
                 L"ph_author, ph_status, ph_connect_key) VALUES ("
              << objectKey << L", " << Quoted(name) << L", " << Quoted(purpose) << L", " << Quoted(type) << L", 0, "
              << dialect.CurrentTimestamp() << L", "
              << (backdateUpdated ? dialect.CurrentTimestampMinusOne() : dialect.NullTimestamp()) << L", "
              << dialect.NullTimestamp() << L", " << Quoted(author) << L", " << Quoted(status) << L", " << connectKey
              << L")");
}

void ProHeaderTable::InsertFullRow(const ProHeaderValues& values)
{
    const ColumnLiterals columns = HeaderLiterals(values, Dialect());
    // Names and values are both drawn from the same list, which keeps them in step.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(WrittenHeaders()) << L" (" << ColumnNameList(columns)
                           << L") VALUES (" << ValueList(columns) << L")");
}

void ProHeaderTable::CopyToVersion(int32_t versionNumber, int32_t objectKey)
{
    // One string names the columns on both sides, so they line up after the version number. For
    // version 7 of object 42 the SELECT starts with the constant 7; if object 42 has no header,
    // nothing is copied.
    const std::wstring columns = SelectColumnList<ProHeaderTableRow>();
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_pro_header_v ") << L"(ph_version_no, " << columns
                           << L") SELECT " << versionNumber << L", " << columns << L" FROM " << Table(HeaderTable)
                           << L" WHERE ph_obj_key = " << objectKey);
}

RowSet<ProHeaderTableRow> ProHeaderTable::SelectHeaders(std::wstring_view clause) const
{
    // The clause is joined straight onto the table name, so a non-empty one must start with a
    // space.
    return SelectRows<ProHeaderTableRow>(Sql() << L"SELECT " << SelectColumnList<ProHeaderTableRow>() << L" FROM "
                                               << Table(HeaderTable) << clause);
}

RowSet<ProHeaderTableRow> ProHeaderTable::List()
{
    return SelectHeaders(L"");
}

RowSet<ProHeaderTableRow> ProHeaderTable::GetByKey(int32_t objectKey)
{
    return SelectHeaders(L" WHERE ph_obj_key = " + std::to_wstring(objectKey));
}

RowSet<ProHeaderTableRow> ProHeaderTable::ListOrderedByName()
{
    return SelectHeaders(L" ORDER BY UPPER(ph_name)");
}

RowSet<ProHeaderTableRow> ProHeaderTable::ListByType(const std::wstring& type)
{
    if (type.empty())
        throw std::out_of_range("invalid string position");
    // Just the first character counts: "Procedure" searches for type P. The check above must come
    // first, since front() on an empty string is undefined.
    return SelectHeaders(L" WHERE UPPER(ph_type) = UPPER(" + Quoted(type.front()) + L")");
}

std::optional<ProHeaderTableRow> ProHeaderTable::GetByName(const std::wstring& name)
{
    return ToOptionalRow(SelectHeaders(L" WHERE " + UpperEquals(L"ph_name", name)));
}

void ProHeaderTable::UpdateType(int32_t objectKey, const std::wstring& type)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(HeaderTable) << L" SET ph_type = " << Quoted(type)
                           << L" WHERE ph_obj_key = " << objectKey);
}

void ProHeaderTable::UpdateConnectKey(int32_t objectKey, int32_t connectKey)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(HeaderTable) << L" SET ph_connect_key = " << connectKey
                           << L" WHERE ph_obj_key = " << objectKey);
}

void ProHeaderTable::Stamp(std::wstring_view column, int32_t objectKey, std::wstring* sentStatement)
{
    SqlText sql = Sql();
    sql << L"UPDATE " << Table(WrittenHeaders()) << L" SET " << column << L" = " << Dialect().CurrentTimestamp()
        << L" WHERE ph_obj_key = " << objectKey;
    // The text is handed out after execution, so a throw here leaves sentStatement untouched.
    ExecuteStatement(sql);
    if (sentStatement)
        *sentStatement = sql.Finish();
}

void ProHeaderTable::MarkCompiled(int32_t objectKey, std::wstring* sentStatement)
{
    Stamp(L"ph_compiled", objectKey, sentStatement);
}

void ProHeaderTable::MarkUpdated(int32_t objectKey, std::wstring* sentStatement)
{
    Stamp(L"ph_updated", objectKey, sentStatement);
}

void ProHeaderTable::DeleteByKey(int32_t objectKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(HeaderTable) << L" WHERE ph_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
