/*
 * Builds and runs one SELECT that lists the source tables named by the columns of load or retro
 * tables, together with the connection behind each. The object type picks the table family and its
 * column prefix; both branches then share one WHERE clause, so each FROM part must supply the
 * columns that clause names. The repository type changes only whether empty names are tested for.
 */
#include "DaoLib/Lineage/GetExternalTableSources.h"

#include <stdexcept>

#include "common/DatabaseTypes.h"

namespace Quorix::Dao {

RowSet<GetExternalTableSourceRow> GetExternalTableSources::GetSources(int32_t objKey, int32_t objectType,
                                                                      int32_t dwConnectionKey)
{
    const bool load = objectType == 8;
    if (!load && objectType != 21 && objectType != 22)
        throw std::logic_error("Invalid object type");
    const std::wstring_view colPrefix = load ? L"lc" : L"rc";
    // This column is tested twice below, against the warehouse connection and against the targets.
    // A table whose key is NULL fails the <> test and is left out.
    const std::wstring_view connectKey = load ? L"lt_connect_key" : L"rt_source_connect_key";

    SqlText sql = Sql();
    if (load) {
        sql << L"SELECT DISTINCT lc_src_table ext_name, lt_type load_type, lt_file_path file_path, lt_file_name "
               L"file_name, lt_source_schema source_schema, lt_script_key script_key, oo_name script_name, dc_type "
               L"con_type, dc_database_id db_id, dc_odbc_source odbc_source, dc_name con_name, dc_dblink_id dblink_id, "
               L"lc_obj_key derived_obj_key\nFROM "
            << Table(L"qx_load_tab") << L"\nJOIN " << Table(L"qx_load_col")
            << L" ON lc_obj_key = lt_obj_key\nLEFT JOIN " << Table(L"qx_dbc_connect")
            << L" ON dc_obj_key = lt_connect_key\nLEFT JOIN " << Table(L"qx_obj_object")
            << L" ON lt_script_key = oo_obj_key\n";
    } else {
        // The select list keeps the names and order of the load branch, since both fill the same
        // row type. Types 21 and 22 give the same statement.
        sql << L"SELECT DISTINCT rc_src_table ext_name, CAST(NULL AS CHAR) load_type, CAST(NULL AS CHAR) file_path, "
               L"CAST(NULL AS CHAR) file_name, rt_source_schema source_schema, 0 script_key, CAST(NULL AS CHAR) "
               L"script_name, dc_type con_type, dc_database_id db_id, dc_odbc_source odbc_source, dc_name con_name, "
               L"dc_dblink_id dblink_id, rc_obj_key derived_obj_key\nFROM "
            << Table(L"qx_retro_tab") << L"\nJOIN " << Table(L"qx_retro_col")
            << L" ON rc_obj_key = rt_obj_key\nLEFT JOIN " << Table(L"qx_dbc_connect")
            << L" ON dc_obj_key = rt_source_connect_key\n";
    }
    sql << L"WHERE ";
    // The trailing AND relies on the name test that follows: load table 12 gives WHERE lc_obj_key
    // = 12 AND lc_src_table IS NOT NULL, while key 0 starts at the second test.
    if (objKey != 0)
        sql << colPrefix << L"_obj_key = " << objKey << L"\nAND ";
    sql << colPrefix << L"_src_table IS NOT NULL";
    // Oracle stores the empty text as NULL.
    if (Repository().GetType() != DatabaseType::Oracle)
        sql << L" AND " << colPrefix << L"_src_table <> ''";
    // NOT EXISTS rather than NOT IN: one target without a connection key
    // must not empty the answer.
    sql << L"\nAND " << connectKey << L" <>" << dwConnectionKey << L"\nAND NOT EXISTS (SELECT 1 FROM "
        << Table(L"qx_dbc_target") << L" WHERE dt_connect_key = " << connectKey << L")";
    return SelectRows<GetExternalTableSourceRow>(sql);
}

}  // namespace Quorix::Dao
