#pragma once
// The scheduler's statements on the job and task runs (qx_wrk_job_ctrl,
// qx_wrk_job_run, qx_wrk_task_run) and on the run sequences
// (qx_wrk_sequence). The qualifier stands before each table name; the
// terminator ends each statement. Names go in as quoted literals.

#include <cstdint>
#include <string>

// The condition that finds a job run by its name, blanks at the end and
// case aside ("trim(trailing from ...)" on Teradata, "rtrim" elsewhere);
// where is the keyword it begins with.
std::string JobRunNameCondition(bool teradata, const std::string& where, const std::string& jobName);

// The key of the job's running run of the sequence.
std::string RunningJobRunKeySql(bool teradata, const std::string& qualifier, const std::string& jobName,
                                std::int32_t sequence, const std::string& terminator);

// The key and the failure command of the job's runs.
std::string JobKeyAndFailureActionSql(bool teradata, const std::string& qualifier, const std::string& jobName,
                                      const std::string& terminator);

// How long the run's threads wait when the repository has no task for
// them.
std::string IdleThreadWaitSql(const std::string& qualifier, std::int32_t jobKey, std::int32_t sequence,
                              const std::string& terminator);

// The job's running tasks: key, thread, name, object type and key.
std::string RunningTasksSql(const std::string& qualifier, std::int32_t jobKey, const std::string& terminator);

// "wtr_completed = " and the repository's current time.
std::string TaskCompletionTime(std::int32_t repositoryType);

// Fails the running task with the text as its return message.
std::string FailRunningTaskSql(std::int32_t repositoryType, const std::string& qualifier, std::int32_t jobKey,
                               std::int32_t sequence, std::int32_t taskKey, const std::string& failureText,
                               const std::string& terminator);

// Fails the running sub-job run.
std::string FailRunningSubJobSql(std::int32_t repositoryType, const std::string& qualifier, std::int32_t jobKey,
                                 std::int32_t sequence, const std::string& terminator);

// Put a pending job back to waiting: a new job by its control row, found
// by its sequence or its name, a restarted one by its run of the sequence.
std::string SuspendNewJobBySequenceSql(const std::string& qualifier, std::int32_t sequence,
                                       const std::string& terminator);
std::string SuspendNewJobByNameSql(const std::string& qualifier, const std::string& jobName,
                                   const std::string& terminator);
std::string SuspendJobRunSql(const std::string& qualifier, std::int32_t sequence, const std::string& terminator);

// Records the time a pending new job was handed to the Teradata job
// manager.
std::string MarkJobSubmittedSql(const std::string& qualifier, const std::string& jobName,
                                const std::string& terminator);

// Removes the run sequences older than ten days; for SQL Server, DB2 and
// Teradata repositories only.
std::string PurgeSequencesSql(std::int32_t repositoryType, const std::string& schema, const std::string& terminator);
