/*
 * Four lookups by name, each of which builds one SELECT and hands it to SelectRows with its row
 * type. Three take their select list from the row's own column declaration, so list and bindings
 * change together. The short name lookup writes its list by hand, because its column names depend
 * on an argument, and must be kept in step with its row by hand.
 */
#include "DaoLib/CrossTable/ObjectProjectAndJobJoins.h"

namespace Quorix::Dao {

// An object in two projects, one in three groups and the other in none, gives 3 + 1 = 4 rows.
// Groups are joined on the map's project key, not on op, so they still appear when the project row
// itself is missing.
RowSet<ListObjectsAndProjectsJoinRow> ListObjectsAndProjectsJoin::GetByObjectName(const std::wstring& objectName)
{
    return SelectRows<ListObjectsAndProjectsJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<ListObjectsAndProjectsJoinRow>() << L"\nFROM "
              << Table(L"qx_obj_object oo\nLEFT OUTER JOIN ")
              << Table(L"qx_obj_pro_map opm ON opm.opm_obj_key = oo.oo_obj_key\nLEFT OUTER JOIN ")
              << Table(L"qx_obj_project op ON op.op_project_key = opm.opm_project_key\nLEFT OUTER JOIN ")
              << Table(L"qx_pro_gro_map pgm ON pgm.pgm_project_key = opm.opm_project_key\nLEFT OUTER JOIN ")
              << Table(L"qx_obj_group og ON og.og_group_key = pgm.pgm_group_key\nLEFT OUTER JOIN ")
              << Table(L"qx_dbc_target dt ON dt.dt_target_key = oo.oo_target_key\nWHERE ")
              << UpperEquals(L"oo.oo_name", objectName));
}

// The table and prefix become part of the statement as identifiers, so
// only plain names are taken.
RowSet<ShortNameJoinRow> ShortNameJoin::GetByShortName(const std::wstring& shortName,
                                                       const std::optional<std::wstring>& excludedTableName,
                                                       const std::wstring& tableName, const std::wstring& columnPrefix)
{
    const std::wstring table = SqlName(tableName);
    const std::wstring prefix = SqlName(columnPrefix);
    SqlText sql = Sql();
    // With qx_load_tab and lt this selects lt_table_name and lt_short_name and joins on oo_obj_key
    // = lt_obj_key. The four expressions must keep the order of the columns in ShortNameJoinRow.
    sql << L"SELECT oo_obj_key, oo_type_key, " << prefix << L"_table_name, " << prefix << L"_short_name\nFROM "
        << Table(table) << L"\nINNER JOIN " << Table(L"qx_obj_object") << L" ON oo_obj_key = " << prefix
        << L"_obj_key\nWHERE " << UpperEquals(prefix + L"_short_name", shortName);
    // An empty exclusion names no table, and Oracle would read it as NULL
    // and drop every row; a row without table name is never the one left out.
    if (excludedTableName && !excludedTableName->empty())
        sql << L" AND (" << prefix << L"_table_name IS NULL OR UPPER(" << prefix << L"_table_name) <> UPPER("
            << Quoted(*excludedTableName) << L"))";
    return SelectRows<ShortNameJoinRow>(sql);
}

RowSet<ListJobsContainingObjectNameJoinRow>
ListJobsContainingObjectNameJoin::GetByObjectName(const std::wstring& objectName)
{
    // The name condition can stand in the ON clause only because the join is an inner one; in an
    // outer join it would no longer remove tasks. A task with a NULL wtc_type is dropped as well,
    // since the comparison is then not true.
    return SelectRows<ListJobsContainingObjectNameJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<ListJobsContainingObjectNameJoinRow>() << L"\nFROM "
              << Table(L"qx_wrk_task_ctrl\nINNER JOIN ") << Table(L"qx_wrk_job_ctrl ON wjc_job_key = wtc_job_key\n")
              << L"INNER JOIN " << Table(L"qx_obj_object ON oo_obj_key = wtc_obj_key\nAND ")
              << UpperEquals(L"oo_name", objectName) << L"\nAND wtc_type <> 'J'");
}

RowSet<TaskAndJobControlJoinRow> TaskAndJobControlJoin::GetByObjectName(const std::wstring& objectName)
{
    // One row per task, not per job: a job with two tasks on the object comes back twice, with
    // different task keys.
    return SelectRows<TaskAndJobControlJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<TaskAndJobControlJoinRow>() << L"\nFROM "
              << Table(L"qx_wrk_task_ctrl\nINNER JOIN ") << Table(L"qx_wrk_job_ctrl ON wjc_job_key = wtc_job_key\n")
              << L"INNER JOIN " << Table(L"qx_obj_object ON oo_obj_key = wtc_obj_key\nWHERE ")
              << UpperEquals(L"oo_name", objectName) << L"\nAND wtc_type <> 'J'");
}

}  // namespace Quorix::Dao
