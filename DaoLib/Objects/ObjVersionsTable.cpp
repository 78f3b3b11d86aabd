/*
 * Keeps the statements for object versions in one base class and leaves the date expressions to
 * four database variants. The insert asks the variant for the current time and for a literal of
 * the retain date, and places both unquoted in the VALUES list. The two queries use no variant
 * text and are the same for all four.
 */
#include "DaoLib/Objects/ObjVersionsTable.h"

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {
namespace {

// At least two digits: 3 is "03", 2025 stays "2025".
std::wstring TwoDigits(int32_t number)
{
    std::wstring text = std::to_wstring(number);
    // Only 0 to 9 get the zero; a negative number passes through unpadded.
    return number >= 0 && number < 10 ? L"0" + text : text;
}

// "2025/3/5": the numbers as they are.
std::wstring SlashedDate(const RetainDate& date)
{
    return std::to_wstring(date.year) + L"/" + std::to_wstring(date.month) + L"/" + std::to_wstring(date.day);
}

// "2025-03-05".
std::wstring DashedDate(const RetainDate& date)
{
    return TwoDigits(date.year) + L"-" + TwoDigits(date.month) + L"-" + TwoDigits(date.day);
}

}  // namespace

void ObjVersionsTable::Insert(int32_t versionNo, int32_t objectKey, const std::wstring& objectName,
                              int32_t objectTypeKey, const std::wstring& versionDescription,
                              const std::wstring& versionDetail, int32_t retainYear, int32_t retainMonth,
                              int32_t retainDay, int32_t targetKey)
{
    // The values follow the order of the column list, so a new column needs its value at the same
    // place in both. The retain date is built by position as year, month, day; all three are plain
    // integers, and a swapped pair would still compile.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_obj_versions ")
                           << L"(ov_version_no, ov_obj_key, ov_obj_name, ov_obj_type_key, ov_version_description, "
                              L"ov_version_detail, ov_creation_date, ov_retain_till_date, ov_target_key) VALUES ("
                           << versionNo << L", " << objectKey << L", " << Quoted(objectName) << L", " << objectTypeKey
                           << L", " << Quoted(versionDescription) << L", " << Quoted(versionDetail) << L", " << Now()
                           << L", " << RetainDateLiteral({retainYear, retainMonth, retainDay}) << L", " << targetKey
                           << L")");
}

RowSet<ObjVersionsTableRow> ObjVersionsTable::ListByObjectKey(int32_t objectKey)
{
    return SelectRows<ObjVersionsTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjVersionsTableRow>() << L"\n"
                                                 << L"FROM " << Table(L"qx_obj_versions\n") << L"WHERE ov_obj_key = "
                                                 << objectKey);
}

// The outer query names the object again: another object's version of the
// same number is not the named object's.
RowSet<ObjVersionsTableRow> ObjVersionsTable::GetLatestByName(const std::wstring& objectName, int32_t objectTypeKey)
{
    // The same condition goes into the inner and the outer query, so both always mean the same
    // object. If it has versions 3 and 5, MAX gives 5 and the row numbered 5 is returned. If it
    // has none, MAX gives NULL, IN matches nothing and the row set is empty.
    const std::wstring sameObject =
        UpperEquals(L"ov_obj_name", objectName) + L" AND ov_obj_type_key = " + std::to_wstring(objectTypeKey);
    return SelectRows<ObjVersionsTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjVersionsTableRow>() << L"\n"
                                                 << L"FROM " << Table(L"qx_obj_versions\n") << L"WHERE " << sameObject
                                                 << L"\n"
                                                 << L"AND ov_version_no IN( SELECT MAX(ov_version_no) FROM "
                                                 << Table(L"qx_obj_versions ") << L"WHERE " << sameObject << L" )");
}

std::wstring_view ObjVersionsTableSqlServer::Now() const
{
    return SqlDialect::SqlServer().CurrentTimestamp();
}
std::wstring ObjVersionsTableSqlServer::RetainDateLiteral(const RetainDate& date) const
{
    // Style 111 reads year/month/day, so "2025/3/5" is 5 March whatever date order the session's
    // language prefers. Without a time part the value is midnight.
    return L"CONVERT(DATETIME, '" + SlashedDate(date) + L"', 111)";
}

std::wstring_view ObjVersionsTableDb2::Now() const
{
    return SqlDialect::Db2().CurrentTimestamp();
}
std::wstring ObjVersionsTableDb2::RetainDateLiteral(const RetainDate& date) const
{
    // The text has to follow the mask piece by piece, which is why the date is padded and the
    // midnight time written out: "2025-03-05 00:00:00".
    return L"TIMESTAMP_FORMAT('" + DashedDate(date) + L" 00:00:00', 'YYYY-MM-DD HH24:MI:SS')";
}

std::wstring_view ObjVersionsTableTeradata::Now() const
{
    return SqlDialect::Teradata().CurrentTimestamp();
}
std::wstring ObjVersionsTableTeradata::RetainDateLiteral(const RetainDate& date) const
{
    // The format describes a four-digit year and two-digit month and day, hence the padded date.
    return L"CAST('" + DashedDate(date) + L"' AS TIMESTAMP FORMAT 'Y4-MM-DD')";
}

std::wstring_view ObjVersionsTableOracle::Now() const
{
    return SqlDialect::Oracle().CurrentTimestamp();
}
std::wstring ObjVersionsTableOracle::RetainDateLiteral(const RetainDate& date) const
{
    // TO_DATE accepts month and day without leading zeros and sets the time to midnight when the
    // mask has none.
    return L"TO_DATE('" + SlashedDate(date) + L"', 'YYYY/MM/DD')";
}

}  // namespace Quorix::Dao
