/*
 * Runs three join queries over load tables, connections and targets, each with its own row type
 * and a single integer as its filter. Each method builds one SELECT and returns its rows directly.
 */
#include "DaoLib/CrossTable/LoadTableAndTargetJoins.h"

namespace Quorix::Dao {

RowSet<ListLoadTablesWithAConnectionJoinRow> ListLoadTablesWithAConnectionJoin::GetByLoadTableKey(int32_t loadTableKey)
{
    // The tests on dc_type in the WHERE clause also drop the rows that the outer join fills with
    // NULL, so a load table without a matching connection is not returned.
    return SelectRows<ListLoadTablesWithAConnectionJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<ListLoadTablesWithAConnectionJoinRow>() << L" \nFROM "
              << Table(L"qx_load_tab\nLEFT OUTER JOIN ") << Table(L"qx_dbc_connect ON lt_connect_key = dc_obj_key\n")
              << L"WHERE lt_obj_key = " << loadTableKey << L"\nAND lt_type = 'D' AND dc_type = 'D'");
}

// A line break stands between the number and ORDER BY, which every
// database needs to tell them apart.
RowSet<GetExternalTargetsJoinRow> GetExternalTargetsJoin::GetExcludingDbType(int32_t dbType)
{
    return SelectRows<GetExternalTargetsJoinRow>(
        Sql() << L"SELECT dt_target_key, dc_db_type_ind\nFROM " << Table(L"qx_dbc_target\nJOIN ")
              << Table(L"qx_dbc_connect ON dc_obj_key = dt_connect_key\n") << L"AND dc_db_type_ind <> " << dbType
              << L"\nORDER BY dc_name, dt_name");
}

RowSet<GetConnectionDbTypeFromTargetKeyJoinRow> GetConnectionDbTypeFromTargetKeyJoin::GetByTargetKey(int32_t targetKey)
{
    // With an inner join, a filter in the ON clause selects the same rows as it would in a WHERE
    // clause.
    return SelectRows<GetConnectionDbTypeFromTargetKeyJoinRow>(
        Sql() << L"SELECT dc_obj_key, dc_db_type_ind\nFROM " << Table(L"qx_dbc_connect\nJOIN ")
              << Table(L"qx_dbc_target ON dt_connect_key = dc_obj_key\n") << L"AND dt_target_key = " << targetKey);
}

}  // namespace Quorix::Dao
