#pragma once
// The scheduler tasks that process an object or one of its source mappings
// (tasks on object type 69 whose object key is a mapping key of the
// object), with their jobs; and the removal of such tasks and of their
// dependency rows. The same on every database.

#include <cstdint>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_TASKS_FOR_OBJECT_COLUMNS(COLUMN)                                                                            \
    COLUMN(Integer, wtc_job_key)                                                                                       \
    COLUMN(Integer, wtc_task_key)                                                                                      \
    COLUMN(Text, wjc_name, 64)

struct TasksForObjectAndSourceMappingsJoinRow {
    QX_DAO_ROW(TasksForObjectAndSourceMappingsJoinRow, QX_TASKS_FOR_OBJECT_COLUMNS)
};

class ITasksForObjectAndSourceMappingsJoin {
public:
    virtual ~ITasksForObjectAndSourceMappingsJoin() = default;
    // The tasks on the object (of that type) and on its mappings whose job
    // exists.
    virtual RowSet<TasksForObjectAndSourceMappingsJoinRow> ListTasks(int32_t objectKey, int32_t objectType) = 0;
    // The job's dependencies in which the task is parent or child.
    virtual void DeleteTaskDependencies(int32_t jobKey, int32_t taskKey) = 0;
    // The tasks of the rows; their dependencies stay. A row whose task key is
    // NULL or invalid throws std::logic_error before anything is sent; no
    // rows send nothing.
    virtual void DeleteTasks(const std::vector<TasksForObjectAndSourceMappingsJoinRow>& rows) = 0;
};

class TasksForObjectAndSourceMappingsJoin : public RepositoryBoundTable<ITasksForObjectAndSourceMappingsJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<TasksForObjectAndSourceMappingsJoinRow> ListTasks(int32_t objectKey, int32_t objectType) override;
    void DeleteTaskDependencies(int32_t jobKey, int32_t taskKey) override;
    void DeleteTasks(const std::vector<TasksForObjectAndSourceMappingsJoinRow>& rows) override;
};

}  // namespace Quorix::Dao
