/*
 * Declares the job control row, an abstract interface over its table and the class that implements
 * it. One column list feeds the row type, and the row type in turn supplies both the selected
 * columns and the shape of the rows returned. Callers can work through the interface, while the
 * implementing class gets its constructors from RepositoryBoundTable. Reads and changes by name
 * may touch several jobs, whereas deletion goes by key.
 */
#pragma once
// The job control table (qx_wrk_job_ctrl): one row per job with its
// schedule, current run, statistics, result actions, documentation and
// attributes. The scheduler core writes it with SQL of its own; this class
// lists jobs, finds them by name, renames them, sets their user key and
// deletes them.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// A list macro: it takes the name of another macro as COLUMN and calls it once per column with a
// type tag, the column name and, for Text, a length. The macro passed in must therefore accept two
// arguments, as for wjc_job_key, as well as three, as for wjc_name with 64. A new line needs a
// trailing backslash unless it is the last, and a // comment inside the list would swallow the
// lines after it, because lines are joined before comments are removed. The 16 wjc_doc and 8
// wjc_attribute columns alone declare 24 * 4000 = 96000 characters per row.
#define QX_WRK_JOB_CTRL_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, wjc_job_key)                                                                                       \
    COLUMN(Text, wjc_name, 64)                                                                                         \
    COLUMN(Text, wjc_description, 256)                                                                                 \
    COLUMN(Integer, wjc_sequence)                                                                                      \
    COLUMN(Integer, wjc_group_key)                                                                                     \
    COLUMN(Integer, wjc_project_key)                                                                                   \
    COLUMN(Text, wjc_status, 1)                                                                                        \
    COLUMN(Text, wjc_last_status, 1)                                                                                   \
    COLUMN(Text, wjc_type, 1)                                                                                          \
    COLUMN(Timestamp, wjc_submitted)                                                                                   \
    COLUMN(Timestamp, wjc_first_schedule)                                                                              \
    COLUMN(Integer, wjc_start_hour)                                                                                    \
    COLUMN(Integer, wjc_start_minute)                                                                                  \
    COLUMN(Integer, wjc_start_day)                                                                                     \
    COLUMN(Integer, wjc_user_key)                                                                                      \
    COLUMN(Timestamp, wjc_start_after)                                                                                 \
    COLUMN(Timestamp, wjc_started)                                                                                     \
    COLUMN(Timestamp, wjc_completed)                                                                                   \
    COLUMN(Integer, wjc_max_elapsed)                                                                                   \
    COLUMN(Integer, wjc_task_elapsed)                                                                                  \
    COLUMN(Integer, wjc_avg_elapsed)                                                                                   \
    COLUMN(Integer, wjc_avg_count)                                                                                     \
    COLUMN(Text, wjc_publish_okay, 256)                                                                                \
    COLUMN(Text, wjc_publish_fail, 256)                                                                                \
    COLUMN(Integer, wjc_task_fatal)                                                                                    \
    COLUMN(Integer, wjc_task_error)                                                                                    \
    COLUMN(Integer, wjc_task_warning)                                                                                  \
    COLUMN(Integer, wjc_task_info)                                                                                     \
    COLUMN(Integer, wjc_task_okay)                                                                                     \
    COLUMN(Integer, wjc_chkp_count)                                                                                    \
    COLUMN(Integer, wjc_max_threads)                                                                                   \
    COLUMN(Integer, wjc_priority)                                                                                      \
    COLUMN(Text, wjc_publish_flag, 1)                                                                                  \
    COLUMN(Text, wjc_scheduler, 8)                                                                                     \
    COLUMN(Integer, wjc_cust_sa_hh)                                                                                    \
    COLUMN(Integer, wjc_cust_sa_mm)                                                                                    \
    COLUMN(Integer, wjc_cust_sb_hh)                                                                                    \
    COLUMN(Integer, wjc_cust_sb_mm)                                                                                    \
    COLUMN(Integer, wjc_cust_min)                                                                                      \
    COLUMN(Integer, wjc_cust_days)                                                                                     \
    COLUMN(Text, wjc_warn_act_ind, 1)                                                                                  \
    COLUMN(Text, wjc_publish_warn, 256)                                                                                \
    COLUMN(Text, wjc_run_userid, 64)                                                                                   \
    COLUMN(Text, wjc_run_pwd, 24)                                                                                      \
    COLUMN(Text, wjc_doc_1, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_2, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_3, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_4, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_5, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_6, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_7, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_8, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_9, 4000)                                                                                      \
    COLUMN(Text, wjc_doc_10, 4000)                                                                                     \
    COLUMN(Text, wjc_doc_11, 4000)                                                                                     \
    COLUMN(Text, wjc_doc_12, 4000)                                                                                     \
    COLUMN(Text, wjc_doc_13, 4000)                                                                                     \
    COLUMN(Text, wjc_doc_14, 4000)                                                                                     \
    COLUMN(Text, wjc_doc_15, 4000)                                                                                     \
    COLUMN(Text, wjc_doc_16, 4000)                                                                                     \
    COLUMN(Text, wjc_attribute1, 4000)                                                                                 \
    COLUMN(Text, wjc_attribute2, 4000)                                                                                 \
    COLUMN(Text, wjc_attribute3, 4000)                                                                                 \
    COLUMN(Text, wjc_attribute4, 4000)                                                                                 \
    COLUMN(Text, wjc_attribute5, 4000)                                                                                 \
    COLUMN(Text, wjc_attribute6, 4000)                                                                                 \
    COLUMN(Text, wjc_attribute7, 4000)                                                                                 \
    COLUMN(Text, wjc_attribute8, 4000)                                                                                 \
    COLUMN(Integer, wjc_idle_thread_wait)

// One job control row. List and GetByName name this type twice, for SelectColumnList and for
// SelectRows; both must be the same type so that the columns asked for are the ones the rows are
// read into.
struct WrkJobCtrlTableRow {
    // The column list is passed by name, without arguments, so that QX_DAO_ROW can apply it to
    // macros of its own. The first argument has to repeat the name of the enclosing struct.
    QX_DAO_ROW(WrkJobCtrlTableRow, QX_WRK_JOB_CTRL_COLUMNS)
};

// Names are compared case-blind.
class IWrkJobCtrlTable {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~IWrkJobCtrlTable() = default;
    // Every job, by name.
    virtual RowSet<WrkJobCtrlTableRow> List() = 0;
    // Returns a row set rather than one row, since nothing in the query limits it to a single job.
    // The order is left to the database, because the query has no ORDER BY.
    virtual RowSet<WrkJobCtrlTableRow> GetByName(const std::wstring& name) = 0;
    // Renames every job of the current name.
    virtual void Rename(const std::wstring& currentName, const std::wstring& newName) = 0;
    // Changes every job whose name matches, whatever its job key. The caller is not told how many
    // jobs that was.
    virtual void SetUserKey(const std::wstring& name, int32_t userKey) = 0;
    // Going by key keeps other jobs of the same name untouched. The statement addresses the job
    // control table alone; the job's task links can be removed afterwards with
    // WrkDependencyTable::DeleteOrphanedByJobKey, which requires this row to be gone.
    virtual void DeleteByJobKey(int32_t jobKey) = 0;
};

// A single class serves all databases, as none of its statements depends on how a database makes
// keys; WrkJobDependencyTable, by contrast, needs a variant for each because of its insert. The
// interface is passed to RepositoryBoundTable as a template argument and becomes a base through
// it, which is what the override specifiers below rely on. The class adds no data members of its
// own.
class WrkJobCtrlTable : public RepositoryBoundTable<IWrkJobCtrlTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // Sorts by the stored name alone, so upper and lower case fall as the database's collation
    // puts them, and jobs of equal name have no defined order among themselves.
    RowSet<WrkJobCtrlTableRow> List() override;
    // Pass the name in any case: a search for "nightly" also finds a job stored as "Nightly".
    RowSet<WrkJobCtrlTableRow> GetByName(const std::wstring& name) override;
    // Since the match ignores case, a rename from "nightly" to "Nightly" works and changes just
    // the capitals. Job dependencies refer to jobs by name and are not updated here:
    // WrkJobDependencyTable::RenameChildJob changes the child side. Until it has run, dependencies
    // still carrying the old child name can count as orphaned in DeleteByChildJobNameNotInJobCtrl,
    // which looks for the stored name in this table.
    void Rename(const std::wstring& currentName, const std::wstring& newName) override;
    // The name only selects the rows; the user key is the one column written, as a plain number.
    void SetUserKey(const std::wstring& name, int32_t userKey) override;
    // Takes the wjc_job_key of a row, which can be had from List or GetByName when just the name
    // is known.
    void DeleteByJobKey(int32_t jobKey) override;
};

}  // namespace Quorix::Dao
