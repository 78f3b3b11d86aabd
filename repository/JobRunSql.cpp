#include "repository/JobRunSql.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/SqlDialectSpelling.h"
#include "common/SqlQuoting.h"

std::string JobRunNameCondition(bool teradata, const std::string& where, const std::string& jobName)
{
    const std::string name = QuoteSqlLiteral(jobName);
    if (teradata)
        return where + " trim(trailing from upper(wjr_name)) = trim(trailing from upper(" + name + "))";
    return where + " rtrim(upper(wjr_name)) = rtrim(upper(" + name + "))";
}

std::string RunningJobRunKeySql(bool teradata, const std::string& qualifier, const std::string& jobName,
                                std::int32_t sequence, const std::string& terminator)
{
    return "SELECT wjr_job_key FROM " + qualifier + "qx_wrk_job_run " +
        JobRunNameCondition(teradata, "WHERE", jobName) + Format("AND wjr_sequence = %d ", sequence) +
        "AND wjr_status = 'R' " + terminator;
}

std::string JobKeyAndFailureActionSql(bool teradata, const std::string& qualifier, const std::string& jobName,
                                      const std::string& terminator)
{
    return "Select wjr_job_key, wjr_publish_fail  from " + qualifier + "qx_wrk_job_run " +
        JobRunNameCondition(teradata, "where", jobName) + terminator;
}

std::string IdleThreadWaitSql(const std::string& qualifier, std::int32_t jobKey, std::int32_t sequence,
                              const std::string& terminator)
{
    return "Select wjr_idle_thread_wait from " + qualifier +
        Format("qx_wrk_job_run where wjr_job_key = %d and wjr_sequence = %d", jobKey, sequence) + terminator;
}

std::string RunningTasksSql(const std::string& qualifier, std::int32_t jobKey, const std::string& terminator)
{
    return "Select wtr_task_key, wtr_thread, wtr_name, wtr_obj_type, wtr_obj_key from " + qualifier +
        "qx_wrk_task_run where wtr_job_key = " + Format("%d", jobKey) + " and wtr_run_status = 'R'" + terminator;
}

std::string TaskCompletionTime(std::int32_t repositoryType)
{
    return "wtr_completed = " + SqlFunctionNamesFor(repositoryType, SqlLetterCase::Upper).currentTimestamp;
}

std::string FailRunningTaskSql(std::int32_t repositoryType, const std::string& qualifier, std::int32_t jobKey,
                               std::int32_t sequence, std::int32_t taskKey, const std::string& failureText,
                               const std::string& terminator)
{
    return "Update " + qualifier + "qx_wrk_task_run set wtr_run_status = 'F', " + TaskCompletionTime(repositoryType) +
        ", wtr_return_msg = " + QuoteUnicodeText(failureText, repositoryType) +
        Format(" where wtr_job_key = %d and wtr_sequence = %d and wtr_task_key = %d ", jobKey, sequence, taskKey) +
        " and wtr_run_status = 'R'" + terminator;
}

std::string FailRunningSubJobSql(std::int32_t repositoryType, const std::string& qualifier, std::int32_t jobKey,
                                 std::int32_t sequence, const std::string& terminator)
{
    return "Update " + qualifier + "qx_wrk_job_run set wjr_status = 'F', " +
        TaskCompletionTime(repositoryType).replace(0, 3, "wjr") +
        Format(" where wjr_job_key = %d and wjr_sequence = %d ", jobKey, sequence) + " and wjr_status = 'R'" +
        terminator;
}

std::string SuspendNewJobBySequenceSql(const std::string& qualifier, std::int32_t sequence,
                                       const std::string& terminator)
{
    return "UPDATE " + qualifier +
        Format("qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_sequence = %d AND wjc_status = 'P' ", sequence) +
        terminator;
}

std::string SuspendNewJobByNameSql(const std::string& qualifier, const std::string& jobName,
                                   const std::string& terminator)
{
    return "UPDATE " + qualifier + "qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_name = " + QuoteSqlLiteral(jobName) +
        " AND wjc_status = 'P' " + terminator;
}

std::string SuspendJobRunSql(const std::string& qualifier, std::int32_t sequence, const std::string& terminator)
{
    return "UPDATE " + qualifier +
        Format("qx_wrk_job_run SET wjr_status = 'W' WHERE wjr_sequence = %d AND wjr_status = 'P' ", sequence) +
        terminator;
}

std::string MarkJobSubmittedSql(const std::string& qualifier, const std::string& jobName, const std::string& terminator)
{
    return "UPDATE " + qualifier +
        "qx_wrk_job_ctrl SET wjc_submitted = current_timestamp WHERE wjc_name = " + QuoteSqlLiteral(jobName) +
        " AND wjc_status = 'P' " + terminator;
}

std::string PurgeSequencesSql(std::int32_t repositoryType, const std::string& schema, const std::string& terminator)
{
    std::string condition;
    switch (repositoryType) {
    case DatabaseType::SqlServer: condition = "WHERE qx_date <= DATEADD(DAY,-10,GETDATE())"; break;
    case DatabaseType::Db2: condition = "WHERE qx_date <= CURRENT TIMESTAMP - 10 DAY"; break;
    case DatabaseType::Teradata: condition = "WHERE qx_date <= CURRENT_TIMESTAMP - INTERVAL '10' DAY"; break;
    default: break;
    }
    return "DELETE FROM " + schema + "qx_wrk_sequence " + condition + terminator;
}
