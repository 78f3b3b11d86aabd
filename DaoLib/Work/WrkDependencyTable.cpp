/*
 * Builds the SQL for the links between the tasks of a job and hands it to the execution helpers
 * inherited from the base class. Queries come back as row sets, the insert reports whether it
 * changed a row, and the deletes report nothing. All values spliced into the text are int32_t, so
 * they go in unquoted.
 */
#include "DaoLib/Work/WrkDependencyTable.h"

namespace Quorix::Dao {

bool WrkDependencyTable::Insert(int32_t jobKey, int32_t parentTaskKey, int32_t childTaskKey)
{
    return ExecuteReportingChange(Sql() << L"INSERT INTO " << Table(L"qx_wrk_dependency ")
                                        << L"(wdp_job_key, wdp_parent_task_key, wdp_child_task_key) " << L"VALUES ("
                                        << jobKey << L", " << parentTaskKey << L", " << childTaskKey << L")");
}

// The sort covers the child key alone, so links that share a child come in no defined order among
// themselves.
RowSet<WrkDependencyTableRow> WrkDependencyTable::GetByJobKey(int32_t jobKey, SortOrder order)
{
    return SelectRows<WrkDependencyTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkDependencyTableRow>() << L"\n"
                                                   << L"FROM " << Table(L"qx_wrk_dependency\n")
                                                   << L"WHERE wdp_job_key = " << jobKey << L"\n"
                                                   << L"ORDER BY wdp_child_task_key " << SortDirection(order));
}

RowSet<WrkDependencyTableRow> WrkDependencyTable::GetByParentTaskKey(int32_t parentTaskKey)
{
    return SelectRows<WrkDependencyTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkDependencyTableRow>() << L"\n"
                                                   << L"FROM " << Table(L"qx_wrk_dependency\n")
                                                   << L"WHERE wdp_parent_task_key = " << parentTaskKey);
}

RowSet<WrkDependencyTableRow> WrkDependencyTable::GetByChildTaskKey(int32_t childTaskKey)
{
    return SelectRows<WrkDependencyTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkDependencyTableRow>() << L"\n"
                                                   << L"FROM " << Table(L"qx_wrk_dependency\n")
                                                   << L"WHERE wdp_child_task_key = " << childTaskKey);
}

// NOT EXISTS rather than NOT IN: a NULL job key in the job control table
// would make NOT IN true for no row.
void WrkDependencyTable::DeleteOrphanedByJobKey(int32_t jobKey)
{
    // wdp_job_key inside the subquery is the column of the row being deleted, which ties the two
    // tables together. As long as the job's control row exists this removes nothing, so it belongs
    // after WrkJobCtrlTable::DeleteByJobKey.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_wrk_dependency ") << L"WHERE wdp_job_key = " << jobKey
                           << L" AND NOT EXISTS (\n"
                           << L"    SELECT 1\n"
                           << L"    FROM " << Table(L"qx_wrk_job_ctrl\n") << L"    WHERE wjc_job_key = wdp_job_key\n"
                           << L")");
}

void WrkDependencyTable::DeleteByJobKeyAndTaskKey(int32_t jobKey, int32_t taskKey)
{
    // AND binds tighter than OR, so the parentheses keep the job key in force for both ends. With
    // job 7 and task 12, dropping them would also delete links of other jobs whose child is 12.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_wrk_dependency ") << L"WHERE wdp_job_key = " << jobKey
                           << L" AND (wdp_parent_task_key = " << taskKey << L" OR wdp_child_task_key = " << taskKey
                           << L")");
}

}  // namespace Quorix::Dao
