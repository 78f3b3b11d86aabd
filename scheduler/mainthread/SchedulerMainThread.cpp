#include "OdbcClientLib/QxOdbcDispatcher.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "repository/JobRunSql.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/mainthread/SchedulerOdbc.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::int64_t TypesRefreshSeconds = 3600;
constexpr std::int64_t SequencePurgeSeconds = 86400;
constexpr std::chrono::milliseconds PauseBetweenThreadStarts {200};
constexpr std::chrono::milliseconds PollAfterJob {500};

}  // namespace

void CScheduler::MainThreadRun()
{
    SchedulerLog& log = log_;
    Quorix::GetOdbcDispatcher().SetFatalErrorHandler([&log](const std::wstring& message) {
        log.WriteLog(Format("Fatal error, scheduler terminating: %ls", message.c_str()), LogLevel::Fatal);
    });

    CQxlMetaCom metaCom;
    metaCom.SetLogCallback([&log](const std::string& text, std::int32_t level) { log.WriteLog(text, level); });
    std::int64_t lastTypesRefresh = 0;
    std::int64_t lastPurge = 0;
    std::int64_t lastStatusReport = clock_.Now() - StatusIntervalSeconds;

    for (;;) {
        if (runState_.shutdown) {
            ShutDownMainThread();
            return;
        }
        // While the job threads stop (for as long as one reports work it
        // cannot undo), no job is taken that no thread would run.
        if (runState_.jobsStopping.IsSet()) {
            clock_.WaitForWake(runState_.wakeEvent, RefreshInterval());
            continue;
        }
        if (!connected_) {
            Log("Attempting to connect to Database", LogLevel::Connection);
            if (!ConnectODBC()) {
                clock_.WaitForWake(runState_.wakeEvent, 4 * RefreshInterval());
                continue;
            }
            Log("Connected to Database", LogLevel::Connection);
            RefreshTeradataJobManagerFound();
            if (runState_.shutdown)
                continue;
        }
        RunHousekeeping(metaCom, lastTypesRefresh, lastPurge);
        if (runState_.shutdown)
            continue;

        if (clock_.Now() - lastStatusReport >= StatusIntervalSeconds) {
            lastStatusReport = clock_.Now();
            StatusReport(StatusReportKind::Status);
        }
        if (!GetWaitingList()) {
            ConnectODBC();
            RefreshTeradataJobManagerFound();
            clock_.WaitForWake(runState_.wakeEvent, RefreshInterval());
            continue;
        }
        if (!poll_.jobFound) {
            clock_.WaitForWake(runState_.wakeEvent, RefreshInterval());
            continue;
        }
        StartJob();
        clock_.WaitForWake(runState_.wakeEvent, PollAfterJob);
    }
}

void CScheduler::ShutDownMainThread()
{
    Log("Logging the shutdown in meta data and closing connection", LogLevel::Error);
    if (connected_ && !stopReportSent_) {
        stopReportSent_ = true;
        StatusReport(StatusReportKind::Stop);
        DisconnectODBC();
    }
}

void CScheduler::RunHousekeeping(CQxlMetaCom& metaCom, std::int64_t& lastTypesRefresh, std::int64_t& lastPurge)
{
    if (clock_.Now() - lastTypesRefresh >= TypesRefreshSeconds) {
        Log("Refresh of Types", LogLevel::Trace);
        metaCom.RefreshObjectTypeNames();
        lastTypesRefresh = clock_.Now();
    }
    if (repositoryType_ != DatabaseType::Oracle && clock_.Now() - lastPurge >= SequencePurgeSeconds) {
        Log("Cleanup of Sequence tables", LogLevel::Trace);
        PurgeSequenceTable(metaCom);
        lastPurge = clock_.Now();
    }
}

// Failures are of no consequence: the rows go on the next day.
void CScheduler::PurgeSequenceTable(CQxlMetaCom& metaCom)
{
    std::int32_t slot = 0;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    if (!metaCom.AcquireStatement(slot, statement))
        return;
    auto settings = GetMetaSettings();
    const std::string text =
        PurgeSequencesSql(repositoryType_, settings->MetaSchema, settings->MetaStatementTerminator);
    if (OdbcSucceeded(statement->ExecuteDirect(text))) {
        SQLLEN count = 0;
        if (OdbcSucceeded(statement->RowCount(&count)) && count >= 1)
            Log(Format("%lld entries removed from qx_wrk_sequence.\n", static_cast<long long>(count)), LogLevel::Trace);
    }
    metaCom.ReleaseStatement(slot);
}

void CScheduler::StartJob()
{
    const std::chrono::milliseconds interval = RefreshInterval();
    // A stop is seen between two thread starts, and ends the pauses between
    // them: the threads already started end on their own stop path, and the
    // rest are not started, as if they had ended at once.
    const auto pause = [this](std::chrono::milliseconds duration) {
        clock_.WaitForWake(runState_.wakeEvent, duration);
    };
    for (int jobThread = 0; jobThread < poll_.threadCount && !runState_.shutdown; ++jobThread) {
        int slotIndex = slots_.Reserve();
        if (slotIndex == JobSlotCount) {
            Log(Format("No Free thread found for Sequence %d, Job thread %d, %s", poll_.sequence, jobThread,
                       poll_.jobName.c_str()),
                LogLevel::Error);
            if (jobThread == 0) {
                SuspendJob();
                poll_.threadCount = 0;
            } else {
                pause(interval);
            }
            continue;
        }
        Log(Format("Free thread found %d, Job thread %d", slotIndex, jobThread), LogLevel::Trace);
        JobSlot& slot = slots_[slotIndex];
        slot.jobKey = poll_.sequence;
        slot.jobName = poll_.jobName;
        slot.taskName = poll_.taskName;
        slot.flag = poll_.flag;
        slot.sequence = poll_.sequence;
        slot.jobThreadNumber = jobThread;
        slot.idleWait = 30;
        slot.retryCount = 0;

        if (!ConnectJobSlot(slotIndex)) {
            slots_.Release(slotIndex);
            Log(Format("Could not establish ODBC connection for Sequence %d, Job thread %d, %s", poll_.sequence,
                       jobThread, poll_.jobName.c_str()),
                LogLevel::Error);
            if (jobThread == 0) {
                SuspendJob();
                poll_.threadCount = 0;
            } else {
                pause(interval + PauseBetweenThreadStarts);
            }
            continue;
        }
        if (!StartThreadOnSlot(slotIndex, jobThread) && jobThread == 0) {
            SuspendJob();
            poll_.threadCount = 0;
            continue;
        }
        pause(PauseBetweenThreadStarts);
    }
}

bool CScheduler::StartThreadOnSlot(int slotIndex, int jobThread)
{
    const bool teradata = repositoryType_ == DatabaseType::Teradata && teradataJobManagerFound_;
    const char* kind = teradata ? "Teradata Thread" : "Thread";
    Log(Format("Starting %s %d, Sequence %d, Job thread %d, %s", kind, slotIndex, poll_.sequence, jobThread,
               poll_.jobName.c_str()),
        LogLevel::Trace);
    if ((teradata ? startTeradataThread_ : startJobThread_)(*this, slotIndex))
        return true;
    // The slot and its connection are still ours: give both back.
    Log(Format("No Thread returned for %s %d, Sequence %d, Job thread %d, %s", kind, slotIndex, poll_.sequence,
               jobThread, poll_.jobName.c_str()),
        teradata ? LogLevel::Trace : LogLevel::Error);
    ReleaseJobSlot(slotIndex);
    return false;
}
