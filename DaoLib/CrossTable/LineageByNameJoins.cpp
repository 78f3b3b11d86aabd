/*
 * Finds the users of a source column by comparing names, with one SELECT for each sort of user:
 * load tables, cube measures and dimension attributes. Each select list comes from the column
 * macro of its row type, so a column added there reaches both statement and row. Names pass
 * through UpperEquals, while keys are numbers and are written straight into the text.
 */
#include "DaoLib/CrossTable/LineageByNameJoins.h"

namespace Quorix::Dao {

RowSet<ListLoadTablesLoadingFromDwJoinRow>
ListLoadTablesLoadingFromDwJoin::GetBySourceTableAndColumn(const std::wstring& tableName,
                                                           const std::wstring& columnName, int32_t dwConnectionKey)
{
    // The LEFT JOINs keep load columns whose source table has no registered object or target;
    // COALESCE then puts dwConnectionKey in place of the NULL. With dwConnectionKey 7, such a
    // column is found if its load table uses connection 7, but where the target has connection 3
    // only load tables on 3 match.
    return SelectRows<ListLoadTablesLoadingFromDwJoinRow>(
        Sql() << L"SELECT DISTINCT " << SelectColumnList<ListLoadTablesLoadingFromDwJoinRow>() << L" \nFROM "
              << Table(L"qx_load_col\nJOIN ") << Table(L"qx_load_tab ON lc_obj_key = lt_obj_key\nLEFT JOIN ")
              << Table(L"qx_obj_object ON UPPER(oo_name) = UPPER(lc_src_table)\nLEFT JOIN ")
              << Table(L"qx_dbc_target ON dt_target_key = oo_target_key\nWHERE ")
              << UpperEquals(L"lc_src_table", tableName) << L"\nAND " << UpperEquals(L"lc_src_column", columnName)
              << L"\nAND lc_obj_key NOT IN (\n       SELECT oo_obj_key\n       FROM " << Table(L"qx_obj_object")
              << L"\n       WHERE " << UpperEquals(L"oo_name", tableName) << L"\n)\nAND COALESCE(dt_connect_key, "
              << dwConnectionKey << L") = lt_connect_key\n");
}

RowSet<ListOlapCubeMeasuresWithNameJoinRow>
ListOlapCubeMeasuresWithNameJoin::GetBySourceTableAndColumn(int32_t excludedObjKey, const std::wstring& tableName,
                                                            const std::wstring& columnName)
{
    // Group and measure meet only through the cube's key, and there is no DISTINCT: a cube with
    // two groups reading the table returns a matching measure twice.
    return SelectRows<ListOlapCubeMeasuresWithNameJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<ListOlapCubeMeasuresWithNameJoinRow>() << L"\nFROM "
              << Table(L"qx_olap_mgp, ") << Table(L"qx_olap_mgp_mea, ") << Table(L"qx_obj_object")
              << L"\nWHERE om_obj_key = omm_obj_key\nAND om_obj_key = oo_obj_key\nAND "
              << UpperEquals(L"om_source_table", tableName) << L"\nAND "
              << UpperEquals(L"omm_source_column", columnName) << L"\nAND omm_obj_key NOT IN (" << excludedObjKey
              << L")");
}

// The names are quoted like those of the other two lookups, so a name
// holding a quote finds its rows instead of breaking the statement.
RowSet<ListOlapDimAttribSourcesWithNameJoinRow>
ListOlapDimAttribSourcesWithNameJoin::GetBySourceTableAndColumn(int32_t excludedObjKey, const std::wstring& tableName,
                                                                const std::wstring& columnName)
{
    // The source is tied to the attribute through oda_name_column_key, so a source the attribute
    // uses in another role is not found by it.
    return SelectRows<ListOlapDimAttribSourcesWithNameJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<ListOlapDimAttribSourcesWithNameJoinRow>() << L"\nFROM "
              << Table(L"qx_olap_dim_att_src, ") << Table(L"qx_olap_dim_att, ") << Table(L"qx_obj_object")
              << L"\nWHERE odas_src_key = oda_name_column_key\nAND oo_obj_key = oda_obj_key\nAND "
              << UpperEquals(L"odas_table", tableName) << L"\nAND " << UpperEquals(L"odas_column", columnName)
              << L"\nAND odas_obj_key NOT IN (" << excludedObjKey << L")");
}

}  // namespace Quorix::Dao
