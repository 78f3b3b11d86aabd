/*
 * Finds the scheduler tasks of an object and of its source mappings, and deletes tasks or their
 * dependency rows. ListTasks supplies the rows that DeleteTasks takes, and their job and task keys
 * are what DeleteTaskDependencies needs.
 */
#include "DaoLib/SourceMapping/TasksForObjectAndSourceMappingsJoin.h"

namespace Quorix::Dao {
namespace {

constexpr int32_t kSourceMappingObjectType = 69;

}  // namespace

RowSet<TasksForObjectAndSourceMappingsJoinRow> TasksForObjectAndSourceMappingsJoin::ListTasks(int32_t objectKey,
                                                                                              int32_t objectType)
{
    // Both branches check the type together with the key, because a key alone does not identify an
    // object: a task on key 40 matches through a mapping with key 40 only if its type is 69.
    return SelectRows<TasksForObjectAndSourceMappingsJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<TasksForObjectAndSourceMappingsJoinRow>() << L"\nFROM "
              << Table(L"qx_wrk_task_ctrl\nJOIN ") << Table(L"qx_wrk_job_ctrl ON wjc_job_key = wtc_job_key")
              << L"\nWHERE ( wtc_obj_key = " << objectKey << L" AND wtc_obj_type = " << objectType
              << L")\nOR ( wtc_obj_key IN (SELECT smt_source_mapping_key FROM "
              << Table(L"qx_source_mapping_tab WHERE smt_parent_obj_key = ") << objectKey << L") AND wtc_obj_type = "
              << kSourceMappingObjectType << L")");
}

void TasksForObjectAndSourceMappingsJoin::DeleteTaskDependencies(int32_t jobKey, int32_t taskKey)
{
    // The parentheses matter: AND binds tighter than OR, so without them the child condition would
    // also delete dependencies of other jobs.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_wrk_dependency\nWHERE wdp_job_key = ") << jobKey
                           << L" AND ( wdp_parent_task_key = " << taskKey << L" OR wdp_child_task_key = " << taskKey
                           << L")");
}

void TasksForObjectAndSourceMappingsJoin::DeleteTasks(const std::vector<TasksForObjectAndSourceMappingsJoinRow>& rows)
{
    std::vector<int32_t> taskKeys;
    for (const TasksForObjectAndSourceMappingsJoinRow& row : rows)
        taskKeys.push_back(row.wtc_task_key.GetValue());
    // An empty IN list is not valid SQL.
    if (taskKeys.empty())
        return;
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_wrk_task_ctrl\nWHERE wtc_task_key IN ")
                           << KeyList(taskKeys));
}

}  // namespace Quorix::Dao
