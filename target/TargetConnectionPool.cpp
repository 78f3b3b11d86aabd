// The pool of target connections: taking an entry for a connection key
// (reusing, probing, evicting or connecting), giving it back, closing it, and
// the common check after an ODBC call on an entry.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/DsnArchitecture.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/OracleSessionName.h"
#include "rdbms/SessionStandardStrings.h"
#include "repository/CQxlMetaCom.h"
#include "target/sql/SessionSql.h"

#include <cstring>
#include <stdexcept>

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t noDataNativeError = 100;
constexpr SQLSMALLINT diagnosticMessageCapacity = 512;
constexpr SQLSMALLINT driverNameCapacity = 128;
constexpr SQLLEN currentDatabaseCapacity = 256;

bool Failed(SQLRETURN rc)
{
    return rc == SQL_ERROR || rc == SQL_INVALID_HANDLE;
}

// Ends the progress the view was told of, on every way out.
class Progress {
public:
    Progress(IView& view, const std::string& text, bool connecting) : view_(view)
    {
        view_.BeginProgress(text, connecting);
    }
    ~Progress() { view_.EndProgress(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    IView& view_;
};
}  // namespace

int TargetOperations::FindEntry(int connectionKey)
{
    for (int entry = 0; entry < poolSize; ++entry) {
        TargetPoolEntry& candidate = pool[entry];
        if (candidate.connectionKey != connectionKey || candidate.busy)
            continue;
        const uint32_t idle = clock_.tickMs() - candidate.lastUse;
        if (candidate.statement.Allocated() && idle >= probeAfterMs) {
            const auto probe = ProbeStatement(candidate.databaseType);
            lastReturnCode = probe ? candidate.statement.ExecuteDirect(*probe) : candidate.statement.Tables();
            if (Failed(lastReturnCode))
                CloseConnection(entry);
        }
        return entry;
    }
    for (int entry = 0; entry < poolSize; ++entry)
        if (pool[entry].connectionKey < 0)
            return entry;

    // The entry handed out longest ago; elapsed time is compared, so a wrap
    // of the tick counter does not make the newest look the oldest.
    const uint32_t now = clock_.tickMs();
    int oldest = -1;
    for (int entry = 0; entry < poolSize; ++entry)
        if (!pool[entry].busy && (oldest < 0 || now - pool[entry].lastUse > now - pool[oldest].lastUse))
            oldest = entry;
    if (oldest >= 0)
        CloseConnection(oldest);
    return oldest;
}

bool TargetOperations::GetConnection(int connectionKey, int& entry, Rdbms::SessionStatement*& statement)
{
    const int found = FindEntry(connectionKey);
    if (found < 0) {
        view->ShowWarning("A request to close a target connection could not be completed");
        lastErrorText = "Failed to release oldest target connection";
        return false;
    }
    TargetPoolEntry& chosen = pool[found];

    // A session that still answers the driver-name question is reused.
    SQLRETURN rc = SQL_INVALID_HANDLE;
    if (chosen.connection.Allocated()) {
        char driver[driverNameCapacity] = {};
        SQLSMALLINT length = 0;
        rc = chosen.connection.GetInfo(SQL_DRIVER_NAME, driver, sizeof driver, &length);
    }
    if (SQL_SUCCEEDED(rc)) {
        lastReturnCode = chosen.statement.Allocated() ? chosen.statement.CloseCursor() : SQL_INVALID_HANDLE;
    } else if (!Connect(found, connectionKey)) {
        return false;
    }

    PrepareStatement(found);
    if (!chosen.statement.Allocated()) {
        view->ShowError("The connection to the tgt data database could not be established.");
        CloseConnection(found);
        return false;
    }

    chosen.connectionKey = connectionKey;
    chosen.connected = true;
    chosen.busy = true;
    chosen.lastUse = clock_.tickMs();
    entry = found;
    statement = &chosen.statement;
    return true;
}

bool TargetOperations::Connect(int entry, int connectionKey)
{
    TargetPoolEntry& target = pool[entry];
    // What a dead session held is freed before it is replaced.
    target.statement.Drop();
    target.connection.Close();
    target.environment.Free();

    if (!SQL_SUCCEEDED(target.environment.Allocate())) {
        lastErrorText = "Unable to re-allocate ODBC Environment";
        view->ShowError(lastErrorText);
        CloseConnection(entry);
        return false;
    }
    SQLRETURN rc = target.connection.Allocate(target.environment);
    if (ReportOdbcError(entry, rc, "Allocate ODBC Connection", "Unable to allocate ODBC Connection for Tgt database.\n",
                        true, true, false, false, true)) {
        CloseConnection(entry);
        return false;
    }

    const auto found = ConnectSettingsOf(connectionKey);
    if (!found) {
        view->ShowError(lastErrorText);
        CloseConnection(entry);
        return false;
    }
    const TargetConnectSettings& settings = *found;

    try {
        const auto connect = [&](uint32_t timeout) {
            target.connection.SetConnectOption(SQL_LOGIN_TIMEOUT, timeout);
            return target.connection.Connect(settings.dataSource, settings.user, settings.password,
                                             settings.architecture);
        };
        {
            Progress progress(*view,
                              Format("Connecting to %s (%s-bit) ...", settings.dataSource.c_str(),
                                     ArchitectureToString(settings.architecture).c_str()),
                              true);
            rc = connect(view->GetLoginTimeout());
        }
        if (view->CanPrompt() && !SQL_SUCCEEDED(rc) &&
            view->AskYesNo("The database appears to not be responding, continue to wait for a connection?") == 0) {
            Progress progress(*view,
                              Format("Connecting to %s (%s-bit) ...", settings.dataSource.c_str(),
                                     ArchitectureToString(settings.architecture).c_str()),
                              true);
            rc = connect(view->GetRetryLoginTimeout());
        }
    } catch (const std::exception& error) {
        lastErrorText = error.what();
        view->ShowError(lastErrorText);
        CloseConnection(entry);
        return false;
    }
    if (ReportOdbcError(entry, rc, "Tgt Connect",
                        "ODBC Tgt Connection failed. The error returned from the odbc connection attempt is:\n", true,
                        true, false, false, true)) {
        CloseConnection(entry);
        return false;
    }

    target.databaseType = settings.databaseType;
    target.currentDatabase.clear();
    target.connection.SetConnectOption(SQL_LOGIN_TIMEOUT, 0);
    lastReturnCode = SQL_INVALID_HANDLE;  // a new session needs a new statement
    return true;
}

std::optional<TargetConnectSettings> TargetOperations::ConnectSettingsOf(int connectionKey)
{
    if (connectionKey <= 0) {
        const auto meta = GetMetaSettings();
        return TargetConnectSettings {meta->MetaDsn, meta->MetaUser, meta->MetaPassword, meta->MetaDatabaseType,
                                      meta->MetaDsnArchitecture};
    }
    structQxlConnection record;
    record.connectionKey = connectionKey;
    if (metaCom == nullptr || !metaCom->GetConnection(record, false)) {
        lastErrorText = "Failed to retrieve Connection info.";
        return std::nullopt;
    }
    if (record.odbcSource.empty()) {
        lastErrorText = "No ODBC connection defined for the target database";
        return std::nullopt;
    }
    return TargetConnectSettings {record.odbcSource, record.credentials.loginUser, record.credentials.loginPassword,
                                  ResolveMetaDatabaseType(record.dbType), record.attributes.dsnArchitecture};
}

// A statement ready for the next user: a new one after a connect or a
// failed cursor close, the Oracle session named after the repository user,
// and the database a parallel data warehouse session starts in.
void TargetOperations::PrepareStatement(int entry)
{
    TargetPoolEntry& target = pool[entry];
    if (Failed(lastReturnCode)) {
        target.statement.Drop();
        target.statement.Allocate(target.connection);
        const auto meta = GetMetaSettings();
        if (target.statement.Allocated() && target.databaseType == DatabaseType::Oracle && !meta->MetaUser.empty()) {
            target.statement.ExecuteDirect(OracleSessionNameCall(meta->MetaUser));
            target.statement.CloseCursor();
        }
    }
    if (!target.statement.Allocated() || target.databaseType != DatabaseType::ParallelDataWarehouse ||
        !target.currentDatabase.empty())
        return;
    if (SQL_SUCCEEDED(target.statement.ExecuteDirect(currentDatabaseQuery))) {
        char database[currentDatabaseCapacity] = {};
        SQLLEN indicator = 0;
        target.statement.BindColumn(1, SQL_C_CHAR, database, sizeof database, &indicator);
        if (SQL_SUCCEEDED(target.statement.Fetch()))
            target.currentDatabase =
                indicator == SQL_NULL_DATA ? std::string() : std::string(database, strnlen(database, sizeof database));
    }
    target.statement.CloseCursor();
    target.statement.Unbind();
}

bool TargetOperations::ReleaseConnection(int entry)
{
    if (!IsEntry(entry))
        return true;
    TargetPoolEntry& target = pool[entry];
    if (target.statement.Allocated()) {
        target.statement.CloseCursor();
        target.statement.Unbind();
        target.statement.ResetParameters();
        UseDatabase(entry, target.currentDatabase);
    }
    target.busy = false;
    return true;
}

bool TargetOperations::UseDatabase(int entry, const std::string& database)
{
    if (!IsEntry(entry) || pool[entry].databaseType != DatabaseType::ParallelDataWarehouse || database.empty())
        return true;
    Rdbms::SessionStatement& statement = pool[entry].statement;
    statement.ExecuteDirect(UseDatabaseStatement(database));
    statement.CloseCursor();
    statement.Unbind();
    return true;
}

bool TargetOperations::CloseConnection(int entry)
{
    if (!IsEntry(entry))
        return false;
    TargetPoolEntry& target = pool[entry];
    const bool held = target.connected || target.statement.Allocated() || target.connection.Allocated() ||
        target.environment.Allocated();
    target.statement.Drop();
    target.connection.Close();
    target.environment.Free();
    target.connectionKey = -1;
    target.busy = false;
    target.connected = false;
    target.lastUse = 0;
    target.databaseType = DatabaseType::Other;
    target.currentDatabase.clear();
    return held;
}

StatementDatabase TargetOperations::StatementDatabaseOf(int connectionKey, int32_t databaseType)
{
    return {ResolveMetaDatabaseType(databaseType),
            [this, connectionKey] { return SessionStandardStrings(connectionKey); }};
}

// Asked anew for each statement that depends on it, on the session the
// statement will be handed: a statement run since (a block's own SET, or a
// function it calls) may have changed the setting, and the sessions of a
// key need not agree. The pool hands the first idle session of the key out
// again, and just used it is not probed.
StandardStrings TargetOperations::SessionStandardStrings(int connectionKey)
{
    int entry = -1;
    Rdbms::SessionStatement* statement = nullptr;
    if (!GetConnection(connectionKey, entry, statement))
        return StandardStrings::NotReported;
    const StandardStrings answer = Rdbms::AskStandardStrings(pool[entry].connection);
    ReleaseConnection(entry);
    return answer;
}

void TargetOperations::ReadDiagnostics(int entry)
{
    const bool known = IsEntry(entry);
    const Rdbms::SessionError error =
        ReadSessionError(known ? &pool[entry].environment : nullptr, known ? &pool[entry].connection : nullptr,
                         known ? &pool[entry].statement : nullptr, diagnosticMessageCapacity);
    diagnosticReturnCode = error.readCode;
    sqlState = error.state;
    nativeError = error.nativeError;
    diagnosticMessage = error.message;
    messageLength = error.messageLength;
}

bool TargetOperations::ReportOdbcError(int entry, SQLRETURN returnCode, std::string statement, std::string message,
                                       bool appendDiagnostics, bool withInfoIsSuccess, bool releaseOnError,
                                       bool nativeError100IsSuccess, bool check)
{
    if (!statement.empty())
        lastStatement = statement;
    lastErrorText.clear();
    lastReturnCode = returnCode;
    sqlState.clear();
    diagnosticMessage.clear();
    messageLength = 0;
    nativeError = 0;

    if (!check || returnCode == SQL_SUCCESS || (returnCode == SQL_SUCCESS_WITH_INFO && withInfoIsSuccess))
        return false;
    ReadDiagnostics(entry);
    // A statement that touched no row answers "no data"; DB2 says so in a
    // diagnostic of native error 100, the other drivers often by the return
    // code alone.
    if (nativeError100IsSuccess && (nativeError == noDataNativeError || returnCode == SQL_NO_DATA))
        return false;
    ReportFailure(entry, statement, message, appendDiagnostics, releaseOnError);
    return true;
}

void TargetOperations::ReportFailure(int entry, const std::string& statement, const std::string& message,
                                     bool appendDiagnostics, bool releaseOnError)
{
    view->ShowStatement(statement);
    lastErrorText = appendDiagnostics ? message + " " + diagnosticMessage : message;
    view->ShowError(lastErrorText);
    const structQxlTask task = CurrentTask();
    view->ErrorLog("E", task.jobName, task.taskName, task.sequence, message, std::to_string(nativeError),
                   diagnosticMessage, task.taskKey, task.jobKey, "");
    if (releaseOnError) {
        ReleaseConnection(entry);
        if (sqlState == "S0002")
            CloseConnection(entry);
    }
    CloseIfSessionLost(entry);
}

bool TargetOperations::CloseIfSessionLost(int entry)
{
    const bool lost = Quorix::Rdbms::IsConnectionLostState(sqlState);
    if (lost)
        CloseConnection(entry);
    return lost;
}

}  // namespace Quorix::TargetAccess
