#include <algorithm>
#include <cstring>

#include "common/DsnArchitecture.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlDialectSpelling.h"
#include "common/StaticTables.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/mainthread/SchedulerOdbc.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::int32_t MaxJobsAtConnection = 118;
constexpr std::int32_t CleanHourAtConnection = 2200;

std::string ArchitectureText(std::int32_t architecture)
{
    return architecture == DsnArchitecture64 ? "64" : "32";
}

std::string UserText(const std::string& user)
{
    return user.empty() ? std::string("(empty)") : user;
}

// One item of the driver's information, at most 127 characters.
std::string InfoText(const Quorix::Rdbms::SessionConnection& connection, SQLUSMALLINT item)
{
    SQLCHAR buffer[128] = {};
    SQLSMALLINT length = 0;
    if (!OdbcSucceeded(connection.GetInfo(item, buffer, sizeof buffer, &length)))
        return std::string();
    return std::string(reinterpret_cast<const char*>(buffer), strnlen(reinterpret_cast<const char*>(buffer), 127));
}

SQLRETURN Connect(Quorix::Rdbms::SessionConnection& connection, const SchedulerSettings& settings)
{
    return connection.Connect(settings.dataSource, settings.user, settings.password, settings.dsnArchitecture);
}

}  // namespace

CScheduler& CScheduler::Process()
{
    static SystemMainThreadClock* clock = new SystemMainThreadClock();
    static CScheduler* scheduler = new CScheduler(ProcessSettings(), ProcessRunState(), ProcessLog(), *clock);
    return *scheduler;
}

CScheduler::CScheduler(SchedulerSettings& settings, RunState& runState, SchedulerLog& log, MainThreadClock& clock,
                       std::chrono::milliseconds slotLockTimeout)
    : settings_(settings), runState_(runState), log_(log), clock_(clock), slots_(slotLockTimeout)
{
}

CScheduler::~CScheduler()
{
    DisconnectODBC();
}

void CScheduler::DisconnectODBC()
{
    session_.Close();
    connected_ = false;
}

bool CScheduler::ConnectODBC()
{
    Log("Starting ConnectODBC", LogLevel::Trace);
    DisconnectODBC();

    Log("Allocating Environment", LogLevel::Trace);
    system_ = RepositorySystem();
    if (!OdbcSucceeded(session_.Allocate())) {
        OdbcError error = session_.environment.Error();
        Log(Format("ODBC Connection Error. %s. %s", error.state.c_str(), error.message.c_str()), LogLevel::Error);
        DisconnectODBC();
        return false;
    }
    Log(Format("Connecting to %s (%s-bit) as user %s", settings_.dataSource.c_str(),
               ArchitectureText(settings_.dsnArchitecture).c_str(), UserText(settings_.user).c_str()),
        LogLevel::ThreadSetup);
    if (!OdbcSucceeded(Connect(session_.connection, settings_))) {
        OdbcError error = session_.connection.Error();
        Log(Format("ODBC Connection Error. %s. %s", error.state.c_str(), error.message.c_str()), LogLevel::Error);
        DisconnectODBC();
        return false;
    }
    connected_ = true;
    Log("Connected...", LogLevel::Trace);

    databaseSystemText_ = InfoText(session_.connection, SQL_DATABASE_NAME) +
        InfoText(session_.connection, SQL_DBMS_NAME) + InfoText(session_.connection, SQL_DBMS_VER);
    Log(databaseSystemText_, LogLevel::Connection);
    system_ = ClassifyDatabaseSystem(databaseSystemText_);
    repositoryType_ = RepositoryTypeOf(system_);
    statementTerminator_ = StatementEnd(repositoryType_);
    InitHadoopConnectorNames();

    Log(Format("Initialising global statics: OdbcDB=[%s], OdbcUser=[%s], MetaDatabase=[%s], MetaSchema=[%s], "
               "MetaDatabaseType=[%d], MetaDsnArchitecture=[%s]",
               settings_.dataSource.c_str(), settings_.user.c_str(), settings_.metadataDatabase.c_str(),
               settings_.metadataQualifier.c_str(), repositoryType_,
               ArchitectureText(settings_.dsnArchitecture).c_str()),
        LogLevel::Trace);
    try {
        InitialiseGlobalStatics(settings_.dataSource, settings_.user, settings_.password, settings_.metadataDatabase,
                                settings_.metadataQualifier, repositoryType_, settings_.dsnArchitecture);
    } catch (const std::out_of_range& error) {
        Log(Format("Initialising global statics failed: %s", error.what()), LogLevel::Error);
    }

    if (system_.sqlServer)
        LogSqlServerVersion();

    jobWaitCall_ = BuildJobWaitCall(system_, settings_.metadataDatabase, settings_.schedulerName);
    Log(jobWaitCall_, LogLevel::Trace);

    settings_.maxJobs = MaxJobsAtConnection;
    settings_.cleanHour = CleanHourAtConnection;
    settings_.autoClean = false;
    Log(Format("Auto Clean = N, Max Jobs = %d, Clean Hour = %d", MaxJobsAtConnection, CleanHourAtConnection),
        LogLevel::Trace);
    return true;
}

void CScheduler::LogSqlServerVersion()
{
    ScopedStatement statement(session_.connection);
    if (!statement.Allocated())
        return;
    std::string query = "select SERVERPROPERTY('ProductVersion')";
    if (!system_.oracle)
        query += ";";
    if (!OdbcSucceeded(statement.Execute(query))) {
        OdbcError error = statement.Error();
        Log(Format("SQL Server version lookup error %s. %s", error.state.c_str(), error.message.c_str()),
            LogLevel::Connection);
        return;
    }
    std::vector<SQLCHAR> buffer(4001);
    SQLLEN indicator = 0;
    statement.Statement().BindColumn(1, SQL_C_CHAR, buffer.data(), static_cast<SQLLEN>(buffer.size()), &indicator);
    std::string version;
    for (;;) {
        SQLRETURN rc = statement.Statement().Fetch();
        if (rc == SQL_NO_DATA)
            break;
        if (!OdbcSucceeded(rc)) {
            OdbcError error = statement.Error();
            Log(Format("SQL Server version lookup error %s. %s", error.state.c_str(), error.message.c_str()),
                LogLevel::Error);
            break;
        }
        version = indicator == SQL_NULL_DATA ? std::string() : reinterpret_cast<const char*>(buffer.data());
    }
    std::string major = version.substr(0, version.find('.'));
    Log(Format(major == "8" ? "SQL Server 2000. %s" : "SQL Server 2005+. %s", major.c_str()), LogLevel::Trace);
}

bool CScheduler::ConnectJobSlot(int slotIndex)
{
    JobSlot& slot = slots_[slotIndex];
    if (!OdbcSucceeded(slot.session.Allocate())) {
        OdbcError error = slot.session.environment.Error();
        Log(Format("%d/%d ODBC Connection Error. %s. %s", slot.sequence, slot.jobThreadNumber, error.state.c_str(),
                   error.message.c_str()),
            LogLevel::Error);
        slot.session.Close();
        return false;
    }
    Log(Format("%d/%d Connecting to %s (%s-bit) as user %s", slot.sequence, slot.jobThreadNumber,
               settings_.dataSource.c_str(), ArchitectureText(settings_.dsnArchitecture).c_str(),
               UserText(settings_.user).c_str()),
        LogLevel::ThreadSetup);
    if (OdbcSucceeded(Connect(slot.session.connection, settings_)))
        return true;
    OdbcError error = slot.session.connection.Error();
    Log(Format("%d/%d ODBC Connection Error. %s. %s", slot.sequence, slot.jobThreadNumber, error.state.c_str(),
               error.message.c_str()),
        LogLevel::Error);
    slot.session.Close();
    return false;
}

void CScheduler::ReleaseJobSlot(int slotIndex)
{
    JobSlot& slot = slots_[slotIndex];
    slot.session.Close();
    slots_.Release(slotIndex);
}

std::string CScheduler::WorkTableQualifier() const
{
    return repositoryType_ == DatabaseType::Db2 || repositoryType_ == DatabaseType::Teradata
        ? settings_.metadataQualifier
        : std::string();
}

std::chrono::milliseconds CScheduler::RefreshInterval() const
{
    return std::chrono::seconds(std::max(settings_.refreshInterval, 0));
}
