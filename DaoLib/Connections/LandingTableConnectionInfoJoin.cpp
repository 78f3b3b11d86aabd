/*
 * Finds the connection behind a landing table with one statement over load and retro tables. Both
 * lookups only phrase their condition once per table and hand the pair to SelectUnion, which runs
 * it.
 */
#include "DaoLib/Connections/LandingTableConnectionInfoJoin.h"

namespace Quorix::Dao {

// UNION pairs columns by position, so the two lists of ten must stay in step; the NULL casts and
// the 0 hold the places a retro table cannot fill. UNION also merges identical rows.
RowSet<LandingTableConnectionInfoJoinRow>
LandingTableConnectionInfoJoin::SelectUnion(const std::wstring& loadCondition, const std::wstring& retroCondition)
{
    return SelectRows<LandingTableConnectionInfoJoinRow>(
        Sql() << L"SELECT lt_connect_key, lt_type, lt_file_path, lt_file_name, lt_script_key, lt_source_schema, "
                 L"dc_type, dc_database_id, dc_odbc_source, dc_name\n"
              << L"FROM " << Table(L"qx_load_tab, ") << Table(L"qx_dbc_connect\n")
              << L"WHERE dc_obj_key = lt_connect_key\n"
              << L"AND " << loadCondition << L"\n"
              << L"UNION\n"
              << L"SELECT rt_source_connect_key, CAST(NULL AS CHAR), CAST(NULL AS CHAR), CAST(NULL AS CHAR), 0, "
                 L"rt_source_schema, dc_type, dc_database_id, dc_odbc_source, dc_name\n"
              << L"FROM " << Table(L"qx_retro_tab, ") << Table(L"qx_dbc_connect\n")
              << L"WHERE dc_obj_key = rt_source_connect_key\n"
              << L"AND " << retroCondition);
}

RowSet<LandingTableConnectionInfoJoinRow> LandingTableConnectionInfoJoin::GetByObjectKey(int32_t objKey)
{
    const std::wstring key = std::to_wstring(objKey);
    return SelectUnion(L"lt_obj_key = " + key, L"rt_obj_key = " + key);
}

// Unlike the key form, this statement ends with a line feed.
RowSet<LandingTableConnectionInfoJoinRow> LandingTableConnectionInfoJoin::GetByTableName(const std::wstring& tableName)
{
    // The database lowers the name as well as the column, so both sides are folded by the same
    // rules.
    const std::wstring name = L"LOWER(" + Quoted(tableName) + L")";
    return SelectUnion(L"LOWER(lt_table_name) = " + name, L"LOWER(rt_table_name) = " + name + L"\n");
}

}  // namespace Quorix::Dao
