#include "common/Format.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/mainthread/SchedulerOdbc.h"

void CScheduler::SuspendJob()
{
    Log("Suspending Job", LogLevel::Error);
    ScopedStatement statement(session_.connection);
    std::string update = "UPDATE " + WorkTableQualifier();
    if (poll_.flag == "NEW")
        update += Format("qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_sequence = %d AND wjc_status = 'P' ",
                         poll_.sequence);
    else
        update +=
            Format("qx_wrk_job_run SET wjr_status = 'W' WHERE wjr_sequence = %d AND wjr_status = 'P' ", poll_.sequence);
    update += statementTerminator_;

    OdbcError error;
    bool failed = false;
    if (!statement.Allocated()) {
        error = statement.AllocationError();
        failed = true;
    } else {
        // A job that is no longer pending updates nothing; that is no error.
        Quorix::Odbc::SQLRETURN rc = statement.Execute(update);
        if (!OdbcSucceeded(rc) && rc != Quorix::Odbc::SQL_NO_DATA) {
            error = statement.Error();
            failed = true;
        }
    }
    if (failed)
        Log(Format("Unable to suspend %s job sequence %d. %s, %s", poll_.flag.c_str(), poll_.sequence,
                   error.state.c_str(), error.message.c_str()),
            LogLevel::Error);
    Log(Format("Job %s Suspended", poll_.jobName.c_str()), LogLevel::Error);
}
