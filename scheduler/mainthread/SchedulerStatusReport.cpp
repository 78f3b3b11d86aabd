#include <array>
#include <cstring>

#include "common/Format.h"
#include "repository/SchedulingProcedureCalls.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/mainthread/SchedulerOdbc.h"

using namespace Quorix::Odbc;

namespace {

constexpr SQLLEN StatusBufferSize = 65;

}  // namespace

bool CScheduler::StatusReport(StatusReportKind kind)
{
    Log("Starting StatusReport", LogLevel::Trace);
    ScopedStatement statement(session_.connection);
    if (!statement.Allocated()) {
        const OdbcError& error = statement.AllocationError();
        Log(Format("DB Statement allocation(1) failed. %s. %s", error.state.c_str(), error.message.c_str()),
            LogLevel::Error);
        return false;
    }
    std::array<char, StatusBufferSize> status {};
    SQLLEN indicator = 0;
    statement.Statement().BindParameter(1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, StatusBufferSize - 1, 0,
                                        status.data(), StatusBufferSize, &indicator);
    Log("Updating scheduler status", LogLevel::Trace);

    const bool stop = kind == StatusReportKind::Stop;
    // Only DB2 and Teradata take the qualified call with an output marker.
    const std::int32_t callForm = system_.teradata ? DatabaseType::Teradata
        : system_.db2                              ? DatabaseType::Db2
                                                   : DatabaseType::Oracle;
    const std::string call = SchedulerStatusCall(callForm, settings_.metadataDatabase,
                                                 SchedulerStatusValues {
                                                     .stop = stop,
                                                     .schedulerName = settings_.schedulerName,
                                                     .hostName = settings_.hostName,
                                                     .user = settings_.user,
                                                     .refreshInterval = settings_.refreshInterval,
                                                     .versionCode = SchedulerVersionCode,
                                                 });

    Log(call, LogLevel::Trace);
    if (!OdbcSucceeded(statement.Execute(call))) {
        OdbcError error = statement.Error();
        Log(Format("Scheduler status error. %s. %s", error.state.c_str(), error.message.c_str()), LogLevel::Error);
        return false;
    }
    if (system_.teradata)
        statement.Statement().Fetch();
    const std::string answer =
        indicator == SQL_NULL_DATA ? std::string() : std::string(status.data(), strnlen(status.data(), status.size()));
    if (answer == "1")
        return true;
    Log(Format("Call to function Qx_Sched_Status failed, returned status %s", answer.c_str()), LogLevel::Error);
    return false;
}
