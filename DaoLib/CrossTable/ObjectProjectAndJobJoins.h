#pragma once
// Repository objects looked up by name: an object with its target, projects
// and their groups; the objects of one metadata table sharing a short name;
// the scheduled tasks (other than job tasks, type J) acting on an object,
// with their job. Names compare case-blind.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Target, project and group columns are NULL where the object has none.
#define QX_LIST_OBJECTS_AND_PROJECTS_COLUMNS(COLUMN)                                                                   \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Integer, dt_target_key)                                                                                     \
    COLUMN(Text, dt_name, 64)                                                                                          \
    COLUMN(Integer, op_project_key)                                                                                    \
    COLUMN(Text, op_description, 64)                                                                                   \
    COLUMN(Integer, og_group_key)                                                                                      \
    COLUMN(Text, og_description, 64)

struct ListObjectsAndProjectsJoinRow {
    QX_DAO_ROW(ListObjectsAndProjectsJoinRow, QX_LIST_OBJECTS_AND_PROJECTS_COLUMNS)
};

class IListObjectsAndProjectsJoin {
public:
    virtual ~IListObjectsAndProjectsJoin() = default;
    // One row per project of the object and group of that project.
    virtual RowSet<ListObjectsAndProjectsJoinRow> GetByObjectName(const std::wstring& objectName) = 0;
};

class ListObjectsAndProjectsJoin : public RepositoryBoundTable<IListObjectsAndProjectsJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ListObjectsAndProjectsJoinRow> GetByObjectName(const std::wstring& objectName) override;
};

// The table and short name columns take the prefix of the table asked; the
// labels here only name the bindings.
#define QX_SHORT_NAME_JOIN_COLUMNS(COLUMN)                                                                             \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(TextAs, table_name, L"qx_ZA_table_name", 64)                                                                \
    COLUMN(TextAs, short_name, L"qx_ZA_short_name", 22)

struct ShortNameJoinRow {
    QX_DAO_ROW(ShortNameJoinRow, QX_SHORT_NAME_JOIN_COLUMNS)
};

class IShortNameJoin {
public:
    virtual ~IShortNameJoin() = default;
    // The objects of the metadata table (a name without the table-name
    // prefix, such as qx_load_tab) whose short name equals shortName, but
    // the one named excludedTableName when given. The table name and its
    // column prefix (such as lt) must be plain SQL names, else
    // std::invalid_argument before anything runs.
    virtual RowSet<ShortNameJoinRow> GetByShortName(const std::wstring& shortName,
                                                    const std::optional<std::wstring>& excludedTableName,
                                                    const std::wstring& tableName,
                                                    const std::wstring& columnPrefix) = 0;
};

class ShortNameJoin : public RepositoryBoundTable<IShortNameJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ShortNameJoinRow> GetByShortName(const std::wstring& shortName,
                                            const std::optional<std::wstring>& excludedTableName,
                                            const std::wstring& tableName, const std::wstring& columnPrefix) override;
};

#define QX_TASK_AND_JOB_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, wtc_job_key)                                                                                       \
    COLUMN(Integer, wtc_task_key)                                                                                      \
    COLUMN(Text, wjc_name, 64)

struct ListJobsContainingObjectNameJoinRow {
    QX_DAO_ROW(ListJobsContainingObjectNameJoinRow, QX_TASK_AND_JOB_COLUMNS)
};

class IListJobsContainingObjectNameJoin {
public:
    virtual ~IListJobsContainingObjectNameJoin() = default;
    virtual RowSet<ListJobsContainingObjectNameJoinRow> GetByObjectName(const std::wstring& objectName) = 0;
};

class ListJobsContainingObjectNameJoin : public RepositoryBoundTable<IListJobsContainingObjectNameJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ListJobsContainingObjectNameJoinRow> GetByObjectName(const std::wstring& objectName) override;
};

// The same rows as ListJobsContainingObjectNameJoin, the name condition in
// a WHERE clause.
struct TaskAndJobControlJoinRow {
    QX_DAO_ROW(TaskAndJobControlJoinRow, QX_TASK_AND_JOB_COLUMNS)
};

class ITaskAndJobControlJoin {
public:
    virtual ~ITaskAndJobControlJoin() = default;
    virtual RowSet<TaskAndJobControlJoinRow> GetByObjectName(const std::wstring& objectName) = 0;
};

class TaskAndJobControlJoin : public RepositoryBoundTable<ITaskAndJobControlJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<TaskAndJobControlJoinRow> GetByObjectName(const std::wstring& objectName) override;
};

}  // namespace Quorix::Dao
