/*
 * Declares the row type, the interface and the database-backed class for reading job runs. The
 * column list is a macro that takes another macro; the row type is built from it, and the queries
 * ask for their select list by that row type. Callers can work through the interface alone, while
 * the class adds the SQL. Two lookups return whole rows, long texts included, and the existence
 * check returns a bare bool.
 */
#pragma once
// The job run table (qx_wrk_job_run): one row per run of a job, keyed by
// job key and run sequence. The scheduler core writes it with SQL of its
// own; this class reads a job's runs and tells whether a job has any.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Each entry gives a kind, the column name and, for Text, a number. Integer and Timestamp entries
// have no third argument, so a macro passed as COLUMN has to accept both shapes. The entries stand
// side by side without commas, which means that macro must also bring whatever separator it needs.
// Every line but the last ends in a backslash: an entry added at the end needs one on the line
// before it, and a // comment inside the list would swallow the entries after it.
#define QX_WRK_JOB_RUN_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Integer, wjr_job_key)                                                                                       \
    COLUMN(Text, wjr_name, 64)                                                                                         \
    COLUMN(Integer, wjr_sequence)                                                                                      \
    COLUMN(Integer, wjr_restart)                                                                                       \
    COLUMN(Text, wjr_status, 1)                                                                                        \
    COLUMN(Timestamp, wjr_scheduled)                                                                                   \
    COLUMN(Timestamp, wjr_started)                                                                                     \
    COLUMN(Timestamp, wjr_completed)                                                                                   \
    COLUMN(Integer, wjr_elapsed_hh)                                                                                    \
    COLUMN(Integer, wjr_elapsed_mi)                                                                                    \
    COLUMN(Integer, wjr_okay_count)                                                                                    \
    COLUMN(Integer, wjr_info_count)                                                                                    \
    COLUMN(Integer, wjr_warning_count)                                                                                 \
    COLUMN(Integer, wjr_error_count)                                                                                   \
    COLUMN(Integer, wjr_detail_count)                                                                                  \
    COLUMN(Integer, wjr_chkp_count)                                                                                    \
    COLUMN(Integer, wjr_chkp_number)                                                                                   \
    COLUMN(Integer, wjr_user_key)                                                                                      \
    COLUMN(Integer, wjr_max_threads)                                                                                   \
    COLUMN(Text, wjr_publish_okay, 256)                                                                                \
    COLUMN(Text, wjr_publish_fail, 256)                                                                                \
    COLUMN(Text, wjr_scheduler, 8)                                                                                     \
    COLUMN(Text, wjr_okay_act_ind, 1)                                                                                  \
    COLUMN(Text, wjr_fail_act_ind, 1)                                                                                  \
    COLUMN(Text, wjr_warn_act_ind, 1)                                                                                  \
    COLUMN(Text, wjr_publish_warn, 256)                                                                                \
    COLUMN(Text, wjr_run_userid, 64)                                                                                   \
    COLUMN(Text, wjr_run_pwd, 24)                                                                                      \
    COLUMN(Text, wjr_doc_1, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_2, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_3, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_4, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_5, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_6, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_7, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_8, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_9, 4000)                                                                                      \
    COLUMN(Text, wjr_doc_10, 4000)                                                                                     \
    COLUMN(Text, wjr_doc_11, 4000)                                                                                     \
    COLUMN(Text, wjr_doc_12, 4000)                                                                                     \
    COLUMN(Text, wjr_doc_13, 4000)                                                                                     \
    COLUMN(Text, wjr_doc_14, 4000)                                                                                     \
    COLUMN(Text, wjr_doc_15, 4000)                                                                                     \
    COLUMN(Text, wjr_doc_16, 4000)                                                                                     \
    COLUMN(Text, wjr_attribute1, 4000)                                                                                 \
    COLUMN(Text, wjr_attribute2, 4000)                                                                                 \
    COLUMN(Text, wjr_attribute3, 4000)                                                                                 \
    COLUMN(Text, wjr_attribute4, 4000)                                                                                 \
    COLUMN(Text, wjr_attribute5, 4000)                                                                                 \
    COLUMN(Text, wjr_attribute6, 4000)                                                                                 \
    COLUMN(Text, wjr_attribute7, 4000)                                                                                 \
    COLUMN(Text, wjr_attribute8, 4000)                                                                                 \
    COLUMN(Timestamp, wjr_restart_after)                                                                               \
    COLUMN(Integer, wjr_idle_thread_wait)

// One run with the columns listed above. A job that ran several times gives several of these, told
// apart by wjr_sequence.
struct WrkJobRunTableRow {
    // The column macro is handed over by its bare name. Without parentheses after it the
    // preprocessor leaves it unexpanded, so QX_DAO_ROW can apply it to a column macro of its own.
    QX_DAO_ROW(WrkJobRunTableRow, QX_WRK_JOB_RUN_COLUMNS)
};

// Has no insert, update or delete, so code that holds this interface cannot change a run through
// it.
class IWrkJobRunTable {
public:
    // Lets an implementation be destroyed through a pointer to the interface with its own
    // destructor run.
    virtual ~IWrkJobRunTable() = default;
    // The runs come in no set order, because the query has no ORDER BY; sort by wjr_sequence where
    // the order matters.
    virtual RowSet<WrkJobRunTableRow> GetByJobKey(int32_t jobKey) = 0;
    // Case-blind.
    virtual RowSet<WrkJobRunTableRow> GetByName(const std::wstring& name) = 0;
    // Preferable to GetByJobKey when only the answer counts: the database sends back one number
    // instead of rows with 24 columns of long text each.
    virtual bool HasRunsForJobKey(int32_t jobKey) = 0;
};

// One SQL text per method serves here, so there is no subclass per database as the thread table
// has. Naming the interface as the template argument is what lets the overrides below bind to its
// pure virtual methods.
class WrkJobRunTable : public RepositoryBoundTable<IWrkJobRunTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // The key goes into the statement as a number and needs no quoting.
    RowSet<WrkJobRunTableRow> GetByJobKey(int32_t jobKey) override;
    // Runs of different jobs come back together if they carry the same name, since the job key
    // plays no part in the condition.
    RowSet<WrkJobRunTableRow> GetByName(const std::wstring& name) override;
    // False covers both a count of zero and a query that yields no number.
    bool HasRunsForJobKey(int32_t jobKey) override;
};

}  // namespace Quorix::Dao
