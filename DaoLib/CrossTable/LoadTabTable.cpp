/*
 * Builds and runs the SQL that reads, counts and updates rows of qx_load_tab. Each method streams
 * its statement piece by piece into a fresh Sql() and hands it at once to SelectRows, SelectNumber
 * or ExecuteStatement, so no result is kept between calls. The text given to Table starts with the
 * table name and runs on into the clause that follows it.
 */
#include "DaoLib/CrossTable/LoadTabTable.h"

namespace Quorix::Dao {

RowSet<LoadTabTableRow> LoadTabTable::GetByKey(int32_t objKey)
{
    return SelectRows<LoadTabTableRow>(Sql() << L"SELECT " << SelectColumnList<LoadTabTableRow>() << L"\nFROM "
                                             << Table(L"qx_load_tab\nWHERE lt_obj_key = ") << objKey);
}

RowSet<LoadTabTableRow> LoadTabTable::GetByTableName(const std::wstring& tableName)
{
    return SelectRows<LoadTabTableRow>(Sql()
                                       << L"SELECT " << SelectColumnList<LoadTabTableRow>() << L"\nFROM "
                                       << Table(L"qx_load_tab\nWHERE ") << UpperEquals(L"lt_table_name", tableName));
}

bool LoadTabTable::ExistsOnceByTableNameAndType(const std::wstring& tableName, const std::wstring& loadType)
{
    const std::optional<int32_t> count = SelectNumber(
        Sql() << L"SELECT COUNT(lt_obj_key)\nFROM " << Table(L"qx_load_tab\nWHERE ")
              << UpperEquals(L"lt_table_name", tableName) << L"\nAND " << UpperEquals(L"lt_type", loadType));
    // An optional without a value is not equal to 1, so a query that yields no number gives false,
    // just as counts of 0 and 2 do.
    return count == 1;
}

int64_t LoadTabTable::CountByConnectionName(const std::wstring& connectionName)
{
    // IN counts a load table once even when several connection objects match the name, where a
    // join would count it once per match.
    return SelectNumber(Sql() << L"SELECT COUNT(lt_obj_key)\nFROM "
                              << Table(L"qx_load_tab\nWHERE lt_connect_key IN (\n    SELECT oo_obj_key\n    FROM ")
                              << Table(L"qx_obj_object\n    WHERE ") << UpperEquals(L"oo_name", connectionName)
                              << L"\n    AND oo_type_key = 11)")
        .value_or(0);
}

void LoadTabTable::UpdateViewAndFromTable(int32_t objKey, const std::wstring& viewTable, const std::wstring& fromTable)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_load_tab\nSET lt_view_table = ") << Quoted(viewTable)
                           << L",\nlt_from_table = " << Quoted(fromTable) << L"\nWHERE lt_obj_key = " << objKey);
}

}  // namespace Quorix::Dao
