#include "common/Format.h"
#include "repository/JobRunSql.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/mainthread/SchedulerOdbc.h"

void CScheduler::SuspendJob()
{
    Log("Suspending Job", LogLevel::Error);
    ScopedStatement statement(session_.connection);
    const std::string update = poll_.flag == "NEW"
        ? SuspendNewJobBySequenceSql(WorkTableQualifier(), poll_.sequence, statementTerminator_)
        : SuspendJobRunSql(WorkTableQualifier(), poll_.sequence, statementTerminator_);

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
