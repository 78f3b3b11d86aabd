#include <array>
#include <cstdlib>
#include <cstring>

#include "common/Format.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/mainthread/SchedulerOdbc.h"

using namespace Quorix::Odbc;

namespace {

constexpr int ParameterCount = 6;
constexpr SQLLEN ParameterBufferSize = 65;
constexpr std::int32_t StatusJobDue = 1;
constexpr std::int32_t StatusNothingToDo = 2;
constexpr std::int32_t StatusReportNow = 5;
constexpr std::int32_t StatusStop = 9;
constexpr std::int32_t StatusJobFailed = -98;
constexpr std::int32_t MaxThreadsPerJob = 50;

enum Output { JobName, TaskName, Flag, ThreadCount, Sequence, Status };

struct OutputBuffer {
    std::array<char, ParameterBufferSize> text {};
    SQLLEN indicator = 0;

    std::string Text() const
    {
        if (indicator == SQL_NULL_DATA)
            return std::string();
        return std::string(text.data(), strnlen(text.data(), text.size()));
    }
};

std::string WithoutTrailingBlanks(std::string text)
{
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Parameter number of each output: SQL Server, DB2 and Teradata put the
// status last; Oracle (and anything else) returns it first.
int ParameterNumber(Output output, const RepositorySystem& system)
{
    if (system.sqlServer || system.db2 || system.teradata)
        return static_cast<int>(output) + 1;
    return output == Status ? 1 : static_cast<int>(output) + 2;
}

}  // namespace

bool CScheduler::GetWaitingList()
{
    poll_.idleWait = 30;
    poll_.jobFound = false;
    Log("Starting GetWaitingList", LogLevel::Trace);

    ScopedStatement statement(session_.connection);
    if (!statement.Allocated()) {
        const OdbcError& error = statement.AllocationError();
        Log(Format("DB Statement allocation(1) failed. %s. %s", error.state.c_str(), error.message.c_str()),
            LogLevel::Error);
        return false;
    }
    std::array<OutputBuffer, ParameterCount> outputs;
    for (int output = JobName; output <= Status; ++output) {
        OutputBuffer& buffer = outputs[output];
        statement.Statement().BindParameter(static_cast<SQLUSMALLINT>(ParameterNumber(Output(output), system_)),
                                            SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR, ParameterBufferSize - 1, 0,
                                            buffer.text.data(), ParameterBufferSize, &buffer.indicator);
    }
    Log("Looking in Job for waiting users", LogLevel::Trace);
    if (!OdbcSucceeded(statement.Execute(jobWaitCall_))) {
        OdbcError error = statement.Error();
        Log(Format("Job select error. %s. %s", error.state.c_str(), error.message.c_str()), LogLevel::Error);
        return false;
    }
    if (system_.teradata) {
        Log("Fetching waiting users", LogLevel::Trace);
        statement.Statement().Fetch();
    }
    Log("Looking in Job for waiting users returned", LogLevel::Trace);

    const std::string statusText = outputs[Status].Text();
    const std::int32_t status = static_cast<std::int32_t>(std::atol(statusText.c_str()));
    switch (status) {
    case StatusJobDue: {
        poll_.jobFound = true;
        Log("GetWaitingList finds a job to run", LogLevel::Trace);
        const std::string threadText = outputs[ThreadCount].Text();
        poll_.threadCount = static_cast<std::int32_t>(std::atol(threadText.c_str()));
        poll_.sequence = static_cast<std::int32_t>(std::atol(outputs[Sequence].Text().c_str()));
        Log(Format("GetWaitingList Seq %d, Threads %d", poll_.sequence, poll_.threadCount), LogLevel::Trace);
        poll_.jobName = WithoutTrailingBlanks(outputs[JobName].Text());
        poll_.taskName = WithoutTrailingBlanks(outputs[TaskName].Text());
        poll_.flag = WithoutTrailingBlanks(outputs[Flag].Text());
        Log(Format("GetWaitingList Job: %s|", poll_.jobName.c_str()), LogLevel::Trace);
        Log(Format("GetWaitingList Task: %s|", poll_.taskName.c_str()), LogLevel::Trace);
        Log(Format("GetWaitingList Flag: %s|", poll_.flag.c_str()), LogLevel::Trace);
        if (poll_.threadCount < 1 || poll_.threadCount > MaxThreadsPerJob) {
            Log(Format("Unreasonable thread count from Qx_Job_Wait %s", threadText.c_str()), LogLevel::Error);
            poll_.jobFound = false;
            return false;
        }
        Log(Format("GetWaitingList returning with job %s", poll_.jobName.c_str()), LogLevel::Trace);
        return true;
    }
    case StatusNothingToDo: return true;
    case StatusReportNow: StatusReport(StatusReportKind::Status); return true;
    case StatusStop:
        runState_.running = false;
        runState_.stopEvent.Set();
        return true;
    default: break;
    }
    if (status < 0) {
        Log(Format("Call to function Qx_Job_Wait failed, returned status %s", statusText.c_str()), LogLevel::Error);
        if (status == StatusJobFailed) {
            const std::string jobName = WithoutTrailingBlanks(outputs[JobName].Text());
            const auto sequence = static_cast<std::int32_t>(std::atol(outputs[Sequence].Text().c_str()));
            RunJobFailureAction(jobName, sequence);
        }
    } else {
        Log(Format("Call to function Qx_Job_Wait failed status %s", statusText.c_str()), LogLevel::Error);
    }
    return false;
}
