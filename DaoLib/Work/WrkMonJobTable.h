/*
 * Declares the wide row of a monitored job and the interface and class that work on it. A row
 * carries both the job's key and its name, and the two are separate ways in: the key lookup goes
 * by the number stored at that moment, the name lookup by the text. SetJobKey links them, finding
 * rows by name and changing the key under which they are found from then on. The remaining columns
 * can be read here but not written, as the interface has no other method that changes a row.
 */
#pragma once
// The monitored jobs (qx_wrk_mon_job): per job, the days, times and events
// to watch and the notifications sent. This class reads a job's rows by key
// or by name and writes the job key into the rows of a named job.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Ten groups follow one pattern: start, finish, run_warn, run_err, fin_warn, fin_err, fin_ok, cp1,
// cp2 and cp3 each open with an _active text and close with _param and _script_key. What lies
// between differs. Start and finish have _elapsed, the warn and err groups have _count, the cp
// groups have _elapsed, _task_count and _info_count, and fin_ok has nothing.
// wmj_prior_start_elapsed stands before the first group and belongs to none. A column added here
// is also asked for by both lookups, so it has to exist in the table first.
#define QX_WRK_MON_JOB_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Integer, wmj_job_key)                                                                                       \
    COLUMN(Text, wmj_job_name, 64)                                                                                     \
    COLUMN(Text, wmj_mon, 1)                                                                                           \
    COLUMN(Text, wmj_tue, 1)                                                                                           \
    COLUMN(Text, wmj_wed, 1)                                                                                           \
    COLUMN(Text, wmj_thu, 1)                                                                                           \
    COLUMN(Text, wmj_fri, 1)                                                                                           \
    COLUMN(Text, wmj_sat, 1)                                                                                           \
    COLUMN(Text, wmj_sun, 1)                                                                                           \
    COLUMN(Text, wmj_first_day, 1)                                                                                     \
    COLUMN(Text, wmj_last_day, 1)                                                                                      \
    COLUMN(Integer, wmj_nominal_hh)                                                                                    \
    COLUMN(Integer, wmj_nominal_mm)                                                                                    \
    COLUMN(Integer, wmj_period_hh)                                                                                     \
    COLUMN(Integer, wmj_period_mm)                                                                                     \
    COLUMN(Integer, wmj_prior_start_elapsed)                                                                           \
    COLUMN(Text, wmj_start_active, 1)                                                                                  \
    COLUMN(Integer, wmj_start_elapsed)                                                                                 \
    COLUMN(Text, wmj_start_param, 4000)                                                                                \
    COLUMN(Integer, wmj_start_script_key)                                                                              \
    COLUMN(Text, wmj_finish_active, 1)                                                                                 \
    COLUMN(Integer, wmj_finish_elapsed)                                                                                \
    COLUMN(Text, wmj_finish_param, 4000)                                                                               \
    COLUMN(Integer, wmj_finish_script_key)                                                                             \
    COLUMN(Text, wmj_run_warn_active, 1)                                                                               \
    COLUMN(Integer, wmj_run_warn_count)                                                                                \
    COLUMN(Text, wmj_run_warn_param, 4000)                                                                             \
    COLUMN(Integer, wmj_run_warn_script_key)                                                                           \
    COLUMN(Text, wmj_run_err_active, 1)                                                                                \
    COLUMN(Integer, wmj_run_err_count)                                                                                 \
    COLUMN(Text, wmj_run_err_param, 4000)                                                                              \
    COLUMN(Integer, wmj_run_err_script_key)                                                                            \
    COLUMN(Text, wmj_fin_warn_active, 1)                                                                               \
    COLUMN(Integer, wmj_fin_warn_count)                                                                                \
    COLUMN(Text, wmj_fin_warn_param, 4000)                                                                             \
    COLUMN(Integer, wmj_fin_warn_script_key)                                                                           \
    COLUMN(Text, wmj_fin_err_active, 1)                                                                                \
    COLUMN(Integer, wmj_fin_err_count)                                                                                 \
    COLUMN(Text, wmj_fin_err_param, 4000)                                                                              \
    COLUMN(Integer, wmj_fin_err_script_key)                                                                            \
    COLUMN(Text, wmj_fin_ok_active, 1)                                                                                 \
    COLUMN(Text, wmj_fin_ok_param, 4000)                                                                               \
    COLUMN(Integer, wmj_fin_ok_script_key)                                                                             \
    COLUMN(Text, wmj_cp1_active, 1)                                                                                    \
    COLUMN(Integer, wmj_cp1_elapsed)                                                                                   \
    COLUMN(Integer, wmj_cp1_task_count)                                                                                \
    COLUMN(Integer, wmj_cp1_info_count)                                                                                \
    COLUMN(Text, wmj_cp1_param, 4000)                                                                                  \
    COLUMN(Integer, wmj_cp1_script_key)                                                                                \
    COLUMN(Text, wmj_cp2_active, 1)                                                                                    \
    COLUMN(Integer, wmj_cp2_elapsed)                                                                                   \
    COLUMN(Integer, wmj_cp2_task_count)                                                                                \
    COLUMN(Integer, wmj_cp2_info_count)                                                                                \
    COLUMN(Text, wmj_cp2_param, 4000)                                                                                  \
    COLUMN(Integer, wmj_cp2_script_key)                                                                                \
    COLUMN(Text, wmj_cp3_active, 1)                                                                                    \
    COLUMN(Integer, wmj_cp3_elapsed)                                                                                   \
    COLUMN(Integer, wmj_cp3_task_count)                                                                                \
    COLUMN(Integer, wmj_cp3_info_count)                                                                                \
    COLUMN(Text, wmj_cp3_param, 4000)                                                                                  \
    COLUMN(Integer, wmj_cp3_script_key)                                                                                \
    COLUMN(Timestamp, wmj_last_notify_date)                                                                            \
    COLUMN(Text, wmj_last_notify_type, 64)                                                                             \
    COLUMN(Timestamp, wmj_last_updated)

// The full settings of one monitored job. Ten of its texts are declared with 4000, one _param per
// group, so a row can be large and is better not fetched just to see whether a job is monitored.
struct WrkMonJobTableRow {
    // The list macro is passed without arguments and stays unexpanded until QX_DAO_ROW applies it,
    // so the list must be defined above this point under exactly this name.
    QX_DAO_ROW(WrkMonJobTableRow, QX_WRK_MON_JOB_COLUMNS)
};

// Job names are compared case-blind.
class IWrkMonJobTable {
public:
    // Needed because implementations may be owned and deleted through this interface; without it
    // such a delete would be undefined behaviour.
    virtual ~IWrkMonJobTable() = default;
    // Finds a row only under the key it holds now. Where that key may be out of date, look the job
    // up by name or call SetJobKey first. The result is a set, so a caller must be ready for no
    // row and for more than one.
    virtual RowSet<WrkMonJobTableRow> GetByJobKey(int32_t jobKey) = 0;
    // Does not depend on the stored key, so it also finds rows whose key has yet to be set or
    // belongs to an earlier state of the job. Rows come in no set order.
    virtual RowSet<WrkMonJobTableRow> GetByJobName(const std::wstring& jobName) = 0;
    // False when no row has the name.
    virtual bool SetJobKey(const std::wstring& jobName, int32_t jobKey) = 0;
};

// Implements the interface with the same SQL for whatever database the repository uses, so it has
// no dialect subclasses. It adds no fields of its own, and rows already fetched do not change when
// SetJobKey runs later.
class WrkMonJobTable : public RepositoryBoundTable<IWrkMonJobTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // Compares numbers, so case and quoting play no part here.
    RowSet<WrkMonJobTableRow> GetByJobKey(int32_t jobKey) override;
    // Uses the same name condition as SetJobKey, so it shows beforehand which rows that call would
    // change.
    RowSet<WrkMonJobTableRow> GetByJobName(const std::wstring& jobName) override;
    // After a call with key 7 the rows of that name come back from GetByJobKey(7) and no longer
    // under a different key they had before. wmj_last_updated is not written along with it.
    bool SetJobKey(const std::wstring& jobName, int32_t jobKey) override;
};

}  // namespace Quorix::Dao
