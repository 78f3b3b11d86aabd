// On a Teradata repository with the Teradata job manager installed, the
// jobs run in that program instead of in job threads: for each thread of a
// due job a short thread starts the program, detached, with the job's and
// the repository's values, and ends. The first thread of a job retries a
// failed start once a minute, three times, each failure an audit row, and
// then puts the job back from pending to waiting.

#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include "common/EnvironmentMarker.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/TextConversion.h"
#include "platform/ChildProcess.h"
#include "repository/CQxlMetaCom.h"
#include "repository/JobRunSql.h"
#include "repository/RepositoryText.h"
#include "scheduler/mainthread/MainThread.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/mainthread/SchedulerOdbc.h"
#include "tasks/JobThreadWorkArea.h"
#include "tasks/childprogram/TeradataManagerArguments.h"

using namespace Quorix::Odbc;

namespace {

constexpr int TeradataManagerOptionStyle = 1;
constexpr std::size_t CommandLineLength = 4095;
constexpr std::int32_t LaunchAttempts = 4;
constexpr auto RetryInterval = std::chrono::seconds(60);

std::wstring Marker(const char* variable)
{
    return FromUtf8(MakeEnvironmentMarker(variable));
}

}  // namespace

bool StartTeradataJobManagerThread(CScheduler& scheduler, int slotIndex)
{
    JobSlotTable& slots = scheduler.Slots();
    slots.AssignThread(slotIndex, slots.NewThreadHandle());
    try {
        std::thread([&scheduler, slotIndex] {
            RunThreadEntry(scheduler.LogWriter(), [&] { return scheduler.TeradataJobManagerThread(slotIndex); });
        }).detach();
        return true;
    } catch (const std::system_error&) {
        slots.AssignThread(slotIndex, MainThreadHandle);
        return false;
    }
}

bool CScheduler::FindTeradataJobManager() const
{
    std::error_code error;
    return std::filesystem::exists(settings_.programDirectory + TeradataJobManagerProgram, error);
}

void CScheduler::RefreshTeradataJobManagerFound()
{
    if (repositoryType_ == DatabaseType::Teradata)
        teradataJobManagerFound_ = FindTeradataJobManager();
}

int CScheduler::TeradataJobManagerThread(int slotIndex)
{
    JobSlot& slot = slots_[slotIndex];
    if (!runState_.running) {
        // A thread that will not run still gives back what the main thread
        // reserved for it.
        ReleaseJobSlot(slotIndex);
        return -1;
    }
    // The main thread may reconnect meanwhile: the repository's texts come
    // from the published connection settings, which never change under a
    // reader.
    const auto meta = GetMetaSettings();
    const bool qualified =
        meta->MetaDatabaseType == DatabaseType::Db2 || meta->MetaDatabaseType == DatabaseType::Teradata;
    const std::string qualifier = qualified ? meta->MetaSchema : std::string();
    const std::string& terminator = meta->MetaStatementTerminator;
    auto metaCom = std::make_unique<CQxlMetaCom>();
    metaCom->SetLogCallback([this](const std::string& text, std::int32_t level) { Log(text, level); });
    slot.jobName = CutTo(slot.jobName, WorkAreaCapacity::JobName);
    slot.taskName = CutTo(slot.taskName, WorkAreaCapacity::TaskName);
    slot.flag = CutTo(slot.flag, WorkAreaCapacity::Flag);
    const std::string program = settings_.programDirectory + TeradataJobManagerProgram;

    TeradataManagerArguments arguments;
    arguments.metaDsnArchitecture = Marker(MetaEnvDsnArchitecture);
    arguments.metaDsn = Marker(MetaEnvDsn);
    arguments.metaUserName = Marker(MetaEnvUser);
    arguments.metaPassword = Marker(MetaEnvPassword);
    arguments.metaDatabase = Marker(MetaEnvDatabase);
    arguments.logFileName = FromUtf8(settings_.logFile);
    arguments.workDirectory = FromUtf8(settings_.workDirectory);
    arguments.threadNumber = slotIndex;
    arguments.jobKey = slot.jobKey;
    arguments.jobSequence = slot.sequence;
    arguments.jobThreadNumber = slot.jobThreadNumber;
    arguments.logLevel = settings_.logLevel;
    arguments.jobName = FromUtf8(slot.jobName);
    arguments.taskName = FromUtf8(slot.taskName);
    arguments.flag = FromUtf8(slot.flag);
    const ChildArguments words = arguments.ToCommandLine(TeradataManagerOptionStyle);
    const std::string commandLine =
        CutTo(std::string(TeradataJobManagerProgram) + " " + words.Text(), CommandLineLength);
    Log(Format("Built the QxlSchedTera command line: [%s]", commandLine.c_str()), LogLevel::Trace);
    std::vector<std::string> argv {program};
    argv.insert(argv.end(), words.Words().begin(), words.Words().end());

    for (;;) {
        Log(Format("About to create a new detached process from [%s]", program.c_str()), LogLevel::Trace);
        const int error = platform::StartDetachedProcess(argv, GetMetaEnvironment());
        Log(Format("CreateProcess returned %s, GetLastError() = %ld", error == 0 ? "TRUE" : "FALSE",
                   static_cast<long>(error)),
            LogLevel::Trace);
        if (error == 0)
            break;
        Log(Format("Teradata Job Manager FAILED to start!!. Error %d  %s %s", error, program.c_str(),
                   commandLine.c_str()),
            LogLevel::Error);
        Log(std::strerror(error), LogLevel::Error);
        if (slot.jobThreadNumber != 0)
            break;
        if (++slot.retryCount >= LaunchAttempts) {
            const std::string suspending = Format("Suspending %s Teradata Job %s after exhausting retries",
                                                  slot.flag.c_str(), slot.jobName.c_str());
            Log(suspending, LogLevel::Error);
            const std::string update = slot.flag == "NEW" ? SuspendNewJobByNameSql(qualifier, slot.jobName, terminator)
                                                          : SuspendJobRunSql(qualifier, slot.sequence, terminator);
            RunTeradataJobUpdate(update, "DB Statement allocation failed to call wrkaudit. %s. %s",
                                 "Unable to suspend %s job sequence %d/%d. %s, %s", slot);
            WriteTeradataAuditRow(*metaCom, slot,
                                  Format("Suspended %s Teradata Job %s after exhausting retries", slot.flag.c_str(),
                                         slot.jobName.c_str()));
            break;
        }
        const std::string waiting = "Teradata Job Manager waiting one minute before retry.";
        Log(Format("%d/%d ", slot.sequence, slot.jobThreadNumber) + waiting, LogLevel::Error);
        WriteTeradataAuditRow(*metaCom, slot, waiting);
        if (slot.flag == "NEW")
            RunTeradataJobUpdate(MarkJobSubmittedSql(qualifier, slot.jobName, terminator),
                                 "DB Statement allocation failed. %s. %s",
                                 "Unable to update submittedtime for %s job sequence %d/%d. %s, %s", slot);
        clock_.Sleep(RetryInterval);
    }

    slot.session.Close();
    metaCom.reset();
    Log(Format("%d/%d Windows thread terminating...", slot.sequence, slot.jobThreadNumber), LogLevel::ThreadStartEnd);
    slots_.Release(slotIndex);
    return 1;
}

// Runs an update of the job's work rows on the slot's own connection: the
// main thread's connection is the main thread's, which may reconnect at
// any moment. A job no longer pending updates nothing; that is no error.
void CScheduler::RunTeradataJobUpdate(const std::string& update, const char* allocationFailure,
                                      const char* updateFailure, const JobSlot& slot)
{
    ScopedStatement statement(slot.session.connection);
    if (!statement.Allocated()) {
        const OdbcError& error = statement.AllocationError();
        Log(Format(allocationFailure, error.state.c_str(), error.message.c_str()), LogLevel::Error);
        return;
    }
    Log(update, LogLevel::Trace);
    const SQLRETURN rc = statement.Execute(update);
    if (!OdbcSucceeded(rc) && rc != SQL_NO_DATA) {
        const OdbcError error = statement.Error();
        Log(Format(updateFailure, slot.flag.c_str(), slot.jobKey, slot.sequence, error.state.c_str(),
                   error.message.c_str()),
            LogLevel::Error);
    }
}

void CScheduler::WriteTeradataAuditRow(CQxlMetaCom& metaCom, const JobSlot& slot, const std::string& text)
{
    if (metaCom.WriteAuditRow("E", slot.jobName, "NO+JOB", slot.sequence, text, "", "", 0, slot.jobKey))
        return;
    Log(text, LogLevel::Error);
    Log(Format("Attempt to call QxWrkAudit has failed!\n %s job sequence %d/%d.", slot.flag.c_str(), slot.jobKey,
               slot.sequence),
        LogLevel::Error);
}
