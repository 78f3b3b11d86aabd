/*
 * Looks up job and task runs in the repository's run tables. GetTaskInfo completes a task from its
 * sequence and task key, and GetJobName finds the name that belongs to a job key. Both copy out of
 * locally bound buffers after releasing the statement, which works because the buffers belong to
 * the function and not to the statement.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryStatement.h"

// The caller supplies sequence and taskKey. Action type, object key and job name are cleared
// first, so they hold no old values after a failure; jobKey and objectType keep what they had.
bool CQxlMetaCom::GetTaskInfo(structQxlTask& task)
{
    task.actionType = 0;
    task.objectKey = 0;
    task.jobName.clear();

    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT wtr_job_key, wtr_sequence, wtr_obj_key, wtr_action_type, wjr_name, wtr_obj_type "
                            "FROM " +
        settings->MetaSchema +
        "qx_wrk_task_run "
        "JOIN " +
        settings->MetaSchema +
        "qx_wrk_job_run ON wtr_sequence = wjr_sequence "
        "WHERE wjr_sequence = " +
        std::to_string(task.sequence) +
        " "
        "AND   wtr_task_key = " +
        std::to_string(task.taskKey) + " " + settings->MetaStatementTerminator;

    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find task info has failed!\n"))
        return false;
    BoundInteger jobKey, sequence, objectKey, actionType, objectType;
    BoundText jobName(65);
    // Positions follow the SELECT list, where the job name stands fifth, between the action type
    // and the object type.
    statement.Bind(1, jobKey);
    statement.Bind(2, sequence);
    statement.Bind(3, objectKey);
    statement.Bind(4, actionType);
    statement.Bind(5, jobName);
    statement.Bind(6, objectType);
    if (!statement.FetchRow("Attempt to read task has failed!\n"))
        return false;
    statement.Release();

    task.jobKey = jobKey.Value();
    task.sequence = sequence.Value();
    task.objectKey = objectKey.Value();
    task.actionType = actionType.Value();
    task.jobName = jobName.Value();
    // A NULL type becomes -1, which keeps it distinct from a stored 0.
    task.objectType = objectType.Value(-1);
    return true;
}

// An empty result covers both a failed call and an unnamed job. One row is read without an ORDER
// BY, so if a key has several runs the database decides which name is returned.
std::string CQxlMetaCom::GetJobName(int32_t jobKey)
{
    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT wjr_name FROM " + settings->MetaSchema +
        "qx_wrk_job_run WHERE wjr_job_key = " + std::to_string(jobKey) + settings->MetaStatementTerminator;

    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !statement.Execute(sql, "Attempt to find job name has failed!\n"))
        return {};
    BoundText name(65);
    statement.Bind(1, name);
    if (!statement.FetchRow("Attempt to read job name has failed!\n"))
        return {};
    statement.Release();
    return name.Value();
}
