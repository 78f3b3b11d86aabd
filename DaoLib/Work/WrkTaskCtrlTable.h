#pragma once
// The tasks of the scheduler's jobs (qx_wrk_task_ctrl): one row per task,
// with its key, its job's key and the object it acts on. Only the insert
// differs between the databases, in how the new task key is made and read
// back.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_WRK_TASK_CTRL_COLUMNS(COLUMN)                                                                               \
    COLUMN(Integer, wtc_task_key)                                                                                      \
    COLUMN(Integer, wtc_job_key)                                                                                       \
    COLUMN(Integer, wtc_obj_key)                                                                                       \
    COLUMN(Text, wtc_name, 64)                                                                                         \
    COLUMN(Text, wtc_type, 1)                                                                                          \
    COLUMN(Integer, wtc_sequence)                                                                                      \
    COLUMN(Integer, wtc_obj_type)                                                                                      \
    COLUMN(Integer, wtc_action_type)                                                                                   \
    COLUMN(Integer, wtc_order)                                                                                         \
    COLUMN(Integer, wtc_order_a)                                                                                       \
    COLUMN(Integer, wtc_order_b)                                                                                       \
    COLUMN(Integer, wtc_order_c)                                                                                       \
    COLUMN(Text, wtc_run_status, 1)                                                                                    \
    COLUMN(Text, wtc_audit_status, 1)                                                                                  \
    COLUMN(Timestamp, wtc_started)                                                                                     \
    COLUMN(Timestamp, wtc_completed)                                                                                   \
    COLUMN(Integer, wtc_avg_elapsed)                                                                                   \
    COLUMN(Integer, wtc_avg_count)                                                                                     \
    COLUMN(Integer, wtc_task_fatal)                                                                                    \
    COLUMN(Integer, wtc_task_error)                                                                                    \
    COLUMN(Integer, wtc_task_warning)                                                                                  \
    COLUMN(Integer, wtc_task_info)                                                                                     \
    COLUMN(Integer, wtc_task_okay)                                                                                     \
    COLUMN(Integer, wtc_chkp_number)                                                                                   \
    COLUMN(Integer, wtc_abort_level)                                                                                   \
    COLUMN(Text, wtc_action_ind, 1)

struct WrkTaskCtrlTableRow {
    QX_DAO_ROW(WrkTaskCtrlTableRow, QX_WRK_TASK_CTRL_COLUMNS)
};

// The values of one task row, members named after their columns.
struct WrkTaskCtrlValues {
#define QX_WRK_TASK_CTRL_VALUE_Integer int32_t
#define QX_WRK_TASK_CTRL_VALUE_Text std::wstring
#define QX_WRK_TASK_CTRL_VALUE_Timestamp Rdbms::TIMESTAMP_STRUCT
#define QX_WRK_TASK_CTRL_VALUE(kind, column, ...) QX_WRK_TASK_CTRL_VALUE_##kind column {};
    QX_WRK_TASK_CTRL_COLUMNS(QX_WRK_TASK_CTRL_VALUE)
#undef QX_WRK_TASK_CTRL_VALUE
#undef QX_WRK_TASK_CTRL_VALUE_Integer
#undef QX_WRK_TASK_CTRL_VALUE_Text
#undef QX_WRK_TASK_CTRL_VALUE_Timestamp
};

// Names and type letters are compared case-blind. The updates rewrite the
// selected rows with the given values, but never their keys: the task key
// and the job key are written only by the update that selects one task by
// its key, and no update writes the object key.
class IWrkTaskCtrlTable {
public:
    virtual ~IWrkTaskCtrlTable() = default;
    // The new task's key; -1 when it cannot be read back. The task key of
    // the values is not used: the database makes it.
    virtual int32_t Insert(const WrkTaskCtrlValues& values) = 0;
    virtual RowSet<WrkTaskCtrlTableRow> GetByTaskKey(int32_t taskKey) = 0;
    // The job's tasks by their order.
    virtual RowSet<WrkTaskCtrlTableRow> GetByJobKey(int32_t jobKey, SortOrder order) = 0;
    virtual RowSet<WrkTaskCtrlTableRow> GetByObjectKeyAndType(int32_t objectKey, int32_t objectType) = 0;
    virtual RowSet<WrkTaskCtrlTableRow> GetByName(const std::wstring& name) = 0;
    // The job is always the one of the given key; currentJob is accepted for
    // callers that name the job being run and changes nothing.
    virtual RowSet<WrkTaskCtrlTableRow> GetByJobKeyAndOrder(int32_t jobKey, int32_t order, bool currentJob) = 0;
    virtual RowSet<WrkTaskCtrlTableRow> GetByNameJobKeyAndActionType(int32_t jobKey, const std::wstring& name,
                                                                     int32_t actionType, bool currentJob) = 0;
    // Each returns false when no row matched. The row is selected by the
    // value of wtc_task_key, wtc_job_key, wtc_obj_key with wtc_obj_type, or
    // wtc_name in the values.
    virtual bool UpdateByTaskKey(const WrkTaskCtrlValues& values) = 0;
    virtual bool UpdateByJobKey(const WrkTaskCtrlValues& values) = 0;
    virtual bool UpdateByObjectKeyAndType(const WrkTaskCtrlValues& values) = 0;
    virtual bool UpdateByName(const WrkTaskCtrlValues& values) = 0;
    virtual bool DeleteByTaskKey(int32_t taskKey) = 0;
    virtual bool DeleteByJobKey(int32_t jobKey) = 0;
    virtual bool DeleteByObjectKeyAndType(int32_t objectKey, int32_t objectType) = 0;
    // The tasks of the type that act on the object of that name.
    virtual void DeleteByObjectNameAndType(const std::wstring& objectName, wchar_t type) = 0;
    virtual bool DeleteByName(const std::wstring& name) = 0;
};

class WrkTaskCtrlTable : public RepositoryBoundTable<IWrkTaskCtrlTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<WrkTaskCtrlTableRow> GetByTaskKey(int32_t taskKey) override;
    RowSet<WrkTaskCtrlTableRow> GetByJobKey(int32_t jobKey, SortOrder order) override;
    RowSet<WrkTaskCtrlTableRow> GetByObjectKeyAndType(int32_t objectKey, int32_t objectType) override;
    RowSet<WrkTaskCtrlTableRow> GetByName(const std::wstring& name) override;
    RowSet<WrkTaskCtrlTableRow> GetByJobKeyAndOrder(int32_t jobKey, int32_t order, bool currentJob) override;
    RowSet<WrkTaskCtrlTableRow> GetByNameJobKeyAndActionType(int32_t jobKey, const std::wstring& name,
                                                             int32_t actionType, bool currentJob) override;
    bool UpdateByTaskKey(const WrkTaskCtrlValues& values) override;
    bool UpdateByJobKey(const WrkTaskCtrlValues& values) override;
    bool UpdateByObjectKeyAndType(const WrkTaskCtrlValues& values) override;
    bool UpdateByName(const WrkTaskCtrlValues& values) override;
    bool DeleteByTaskKey(int32_t taskKey) override;
    bool DeleteByJobKey(int32_t jobKey) override;
    bool DeleteByObjectKeyAndType(int32_t objectKey, int32_t objectType) override;
    void DeleteByObjectNameAndType(const std::wstring& objectName, wchar_t type) override;
    bool DeleteByName(const std::wstring& name) override;

protected:
    // The idioms of the repository's database; timestamps are written in its
    // form.
    virtual const SqlDialect& Dialect() const = 0;
    // "INSERT INTO ... (" keyColumns, the 23 other columns ") " between
    // "VALUES (" keyValues, their 23 values ")"; betweenListAndValues goes
    // before "VALUES ".
    SqlText InsertText(const WrkTaskCtrlValues& values, std::wstring_view keyColumns,
                       std::wstring_view betweenListAndValues, std::wstring_view keyValues) const;

private:
    RowSet<WrkTaskCtrlTableRow> Select(const std::wstring& condition);
    // Writes every column but the unwritten ones, in row order.
    bool Update(const WrkTaskCtrlValues& values, std::initializer_list<std::wstring_view> unwritten,
                const std::wstring& condition);
};

class WrkTaskCtrlTableSqlServer : public DialectVariant<WrkTaskCtrlTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const WrkTaskCtrlValues& values) override;
};

class WrkTaskCtrlTableDb2 : public DialectVariant<WrkTaskCtrlTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const WrkTaskCtrlValues& values) override;
};

class WrkTaskCtrlTableTeradata : public DialectVariant<WrkTaskCtrlTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const WrkTaskCtrlValues& values) override;
};

class WrkTaskCtrlTableOracle : public DialectVariant<WrkTaskCtrlTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const WrkTaskCtrlValues& values) override;
};

}  // namespace Quorix::Dao
