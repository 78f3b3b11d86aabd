/*
 * Holds the column lists, row types, interfaces and classes of two logs that are read in the same
 * way. Each list feeds its row type, the matching interface returns sets of that row type, and one
 * class implements the interface. The two chains share no row type, so the compiler keeps audit
 * rows and error rows apart. A lookup leaves the tables unchanged.
 */
#pragma once
// The audit trail and the error log of job runs (qx_wrk_audit_log,
// qx_wrk_error_log), one row per message. The repository's procedures write
// them; these two classes read the rows of one task of one job run.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The prefix is part of the database column name, so an entry cannot be renamed without the table.
// The lookup compares the names in wa_job and wa_task, not the keys in wa_job_key and wa_task_key.
#define QX_WRK_AUDIT_LOG_COLUMNS(COLUMN)                                                                               \
    COLUMN(Timestamp, wa_time_stamp)                                                                                   \
    COLUMN(Integer, wa_sequence)                                                                                       \
    COLUMN(Text, wa_job, 64)                                                                                           \
    COLUMN(Text, wa_task, 64)                                                                                          \
    COLUMN(Text, wa_status, 1)                                                                                         \
    COLUMN(Text, wa_message, 1024)                                                                                     \
    COLUMN(Text, wa_db_msg_code, 10)                                                                                   \
    COLUMN(Text, wa_db_msg_desc, 1024)                                                                                 \
    COLUMN(Integer, wa_task_key)                                                                                       \
    COLUMN(Integer, wa_job_key)                                                                                        \
    COLUMN(Integer, wa_row_number)

// One audit message. Several can share sequence, job and task, which is why the lookup returns a
// set.
struct WrkAuditLogTableRow {
    QX_DAO_ROW(WrkAuditLogTableRow, QX_WRK_AUDIT_LOG_COLUMNS)
};

// Matches the audit list apart from the prefix and three more columns: wd_msg_type_code,
// wd_severity and wd_action. They stand in the middle, so the two lists no longer line up by
// position after wd_message.
#define QX_WRK_ERROR_LOG_COLUMNS(COLUMN)                                                                               \
    COLUMN(Timestamp, wd_time_stamp)                                                                                   \
    COLUMN(Integer, wd_sequence)                                                                                       \
    COLUMN(Text, wd_job, 64)                                                                                           \
    COLUMN(Text, wd_task, 64)                                                                                          \
    COLUMN(Text, wd_status, 1)                                                                                         \
    COLUMN(Text, wd_message, 1024)                                                                                     \
    COLUMN(Text, wd_msg_type_code, 10)                                                                                 \
    COLUMN(Text, wd_db_msg_code, 10)                                                                                   \
    COLUMN(Text, wd_db_msg_desc, 1024)                                                                                 \
    COLUMN(Text, wd_severity, 1)                                                                                       \
    COLUMN(Text, wd_action, 256)                                                                                       \
    COLUMN(Integer, wd_task_key)                                                                                       \
    COLUMN(Integer, wd_job_key)                                                                                        \
    COLUMN(Integer, wd_row_number)

struct WrkErrorLogTableRow {
    QX_DAO_ROW(WrkErrorLogTableRow, QX_WRK_ERROR_LOG_COLUMNS)
};

// Job and task names are compared case-blind.
class IWrkAuditLogTable {
public:
    virtual ~IWrkAuditLogTable() = default;
    // Neither name is optional: both conditions are added to the query whatever the arguments
    // hold, so there is no way to ask for all tasks of a run.
    virtual RowSet<WrkAuditLogTableRow> GetBySequenceJobAndTask(int32_t sequence, const std::wstring& jobName,
                                                                const std::wstring& taskName) = 0;
};

// Takes the same arguments as the audit lookup but returns another row type, so one interface
// cannot stand in for the other.
class IWrkErrorLogTable {
public:
    virtual ~IWrkErrorLogTable() = default;
    virtual RowSet<WrkErrorLogTableRow> GetBySequenceJobAndTask(int32_t sequence, const std::wstring& jobName,
                                                                const std::wstring& taskName) = 0;
};

// Taking over the base constructors, it is created with the same arguments as the base class.
class WrkAuditLogTable : public RepositoryBoundTable<IWrkAuditLogTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;
    RowSet<WrkAuditLogTableRow> GetBySequenceJobAndTask(int32_t sequence, const std::wstring& jobName,
                                                        const std::wstring& taskName) override;
};

// Adds no fields; the query is built anew from the arguments on each call.
class WrkErrorLogTable : public RepositoryBoundTable<IWrkErrorLogTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;
    RowSet<WrkErrorLogTableRow> GetBySequenceJobAndTask(int32_t sequence, const std::wstring& jobName,
                                                        const std::wstring& taskName) override;
};

}  // namespace Quorix::Dao
