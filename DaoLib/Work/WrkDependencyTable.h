#pragma once
// The dependencies between the tasks of a job (qx_wrk_dependency): each row
// links a parent task to a child task within one job, all by key.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_WRK_DEPENDENCY_COLUMNS(COLUMN)                                                                              \
    COLUMN(Integer, wdp_job_key)                                                                                       \
    COLUMN(Integer, wdp_parent_task_key)                                                                               \
    COLUMN(Integer, wdp_child_task_key)

struct WrkDependencyTableRow {
    QX_DAO_ROW(WrkDependencyTableRow, QX_WRK_DEPENDENCY_COLUMNS)
};

class IWrkDependencyTable {
public:
    virtual ~IWrkDependencyTable() = default;
    // False when the database reports no row inserted.
    virtual bool Insert(int32_t jobKey, int32_t parentTaskKey, int32_t childTaskKey) = 0;
    // The job's links by child task key.
    virtual RowSet<WrkDependencyTableRow> GetByJobKey(int32_t jobKey, SortOrder order) = 0;
    // The links of a task key in every job.
    virtual RowSet<WrkDependencyTableRow> GetByParentTaskKey(int32_t parentTaskKey) = 0;
    virtual RowSet<WrkDependencyTableRow> GetByChildTaskKey(int32_t childTaskKey) = 0;
    // Removes the job's links once the job has no job control row.
    virtual void DeleteOrphanedByJobKey(int32_t jobKey) = 0;
    // Removes the job's links in which the task is parent or child.
    virtual void DeleteByJobKeyAndTaskKey(int32_t jobKey, int32_t taskKey) = 0;
};

class WrkDependencyTable : public RepositoryBoundTable<IWrkDependencyTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool Insert(int32_t jobKey, int32_t parentTaskKey, int32_t childTaskKey) override;
    RowSet<WrkDependencyTableRow> GetByJobKey(int32_t jobKey, SortOrder order) override;
    RowSet<WrkDependencyTableRow> GetByParentTaskKey(int32_t parentTaskKey) override;
    RowSet<WrkDependencyTableRow> GetByChildTaskKey(int32_t childTaskKey) override;
    void DeleteOrphanedByJobKey(int32_t jobKey) override;
    void DeleteByJobKeyAndTaskKey(int32_t jobKey, int32_t taskKey) override;
};

}  // namespace Quorix::Dao
