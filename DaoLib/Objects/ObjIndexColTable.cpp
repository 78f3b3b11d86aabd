/*
 * Reads the primary-index columns of one object from a column table whose name and prefix the
 * caller supplies. The shared method builds the SELECT, and each database class adds its own test
 * of the indicator through IndicatorIsSet.
 */
#include "DaoLib/Objects/ObjIndexColTable.h"

#include "DaoLib/MetaTableNames.h"

namespace Quorix::Dao {

RowSet<ObjIndexColTableRow> ObjIndexColTable::ListPrimaryIndexColumns(int32_t objectKey, const std::wstring& tableName,
                                                                      const std::wstring& columnPrefix)
{
    // Must come first: both names go into the SQL as they are, not as quoted values.
    CheckMetaColTable(tableName, columnPrefix);
    // The same descriptors build the column list and read the rows, so that the two agree on the
    // prefixed names.
    auto describe = [&columnPrefix](ObjIndexColTableRow& row) {
        return ObjIndexColTableRow::GetColumnDescriptors(row, columnPrefix);
    };
    const std::wstring indicator = columnPrefix + L"_primary_index_ind";
    return SelectRows<ObjIndexColTableRow>(
        Sql() << L"SELECT " << SelectColumnList<ObjIndexColTableRow>(describe) << L"\n"
              << L"FROM " << Table(tableName) << L"\n"
              << L"WHERE " << columnPrefix << L"_obj_key = " << objectKey << IndicatorIsSet(indicator) << L"\n"
              << L"ORDER BY " << indicator,
        describe);
}

// Also serves SQL Server, so it keeps to functions that both databases have. NULL becomes 'N' and
// fails the first test, '0' fails the second, and a blank trims to '' and fails the third; '1'
// passes all three.
std::wstring ObjIndexColTableDb2::IndicatorIsSet(const std::wstring& indicator) const
{
    return L"\nAND COALESCE(" + indicator + L", 'N') <> 'N'\nAND COALESCE(" + indicator +
        L", 'N') <> '0'\nAND COALESCE(LTRIM(RTRIM(" + indicator + L")), 'N') <> ''";
}

// The same three tests as on DB2, with Teradata's TRIM(BOTH FROM ...) doing the trimming.
std::wstring ObjIndexColTableTeradata::IndicatorIsSet(const std::wstring& indicator) const
{
    return L"\nAND COALESCE(" + indicator + L", 'N') <> 'N'\nAND COALESCE(" + indicator +
        L", 'N') <> '0'\nAND COALESCE(TRIM(BOTH FROM " + indicator + L"), 'N') <> ''";
}

// Oracle reads a blank indicator as NULL once trimmed, so one test covers
// NULL, blank, 'N' and '0' alike, as the other databases' three do.
std::wstring ObjIndexColTableOracle::IndicatorIsSet(const std::wstring& indicator) const
{
    return L"\nAND NVL(LTRIM(RTRIM(" + indicator + L")), 'N') NOT IN ('N', '0')";
}

}  // namespace Quorix::Dao
