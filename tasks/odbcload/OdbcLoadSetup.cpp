// The load up to its select list: the object and the load table, the
// Oracle date format, the source connection, the load columns with their
// missing-source check, and the direct path's set-up.

#include "tasks/odbcload/OdbcLoad.h"

#include <array>
#include <cstdarg>
#include <cstring>

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "target/sql/TargetNames.h"
#include "tasks/JobWorkRecords.h"
#include "tasks/TaskSteps.h"
#include "tasks/odbcload/OracleDirectPath.h"
#include "tasks/odbcload/OwnLockWatch.h"
#include "tasks/odbcload/TargetRowWriter.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::size_t AuditLength = 255;
constexpr SQLLEN CatalogNameCapacity = 128;

}  // namespace

OdbcLoad::OdbcLoad(TaskContext& task) : task_(task), source_(task)
{
}

OdbcLoad::~OdbcLoad() = default;

void OdbcLoad::Log(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatV(format, arguments);
    va_end(arguments);
    task_.Log(level, text);
}

void OdbcLoad::Fail(const std::string& message)
{
    task_.exchange.status = -2;
    task_.exchange.message = CutTo(message, WorkAreaCapacity::ExchangeMessage);
}

std::int64_t OdbcLoad::Now() const
{
    return task_.tickMs();
}

std::int32_t OdbcLoad::TargetDatabaseType() const
{
    return GetEffectiveDatabaseType(task_.object);
}

void OdbcLoad::WriteAudit(const std::string& status, const std::string& message, const char* failureLine)
{
    if (!task_.metaCom.WriteAuditRow(status, task_.task.jobName, task_.task.taskName, task_.sequence, message, "", "",
                                     task_.task.taskKey, task_.task.jobKey)) {
        Log(LogLevel::Error, "%s", message.c_str());
        Log(LogLevel::Connection, "%s", failureLine);
    }
}

void OdbcLoad::Run()
{
    TaskExchangeState& exchange = task_.exchange;
    objectKey_ = task_.objectKeyField;
    exchange.flag = "REJOIN";
    exchange.status = 1;
    Log(LogLevel::Trace, "ODBC based load called for Job %d, Task %d, Seq %d", task_.task.jobKey, task_.task.taskKey,
        task_.sequence);
    task_.statement.Unbind();
    task_.statement.CloseCursor();

    if (!ReadObject())
        return;
    if (TargetDatabaseType() == DatabaseType::Oracle && !SetOracleDateFormat())
        return;
    if (!ReadLoadTable() || !OpenSourceConnection() || !BuildSelectList())
        return;
    if (!CompleteSelect() || !ExecuteSelect() || !DescribeAndBind())
        return;
    LoadRows();
    Finish();
}

bool OdbcLoad::ReadObject()
{
    if (task_.taskFlags.remoteTask)
        return true;
    task_.object.objectKey = objectKey_;
    int result = ObjectLookupError;
    task_.metaCom.GetObjectInfo(result, task_.object, false, false);
    if (result == ObjectFound)
        return true;
    Log(LogLevel::Fatal, "Failed to get object info for ODBC LOAD Job %d, Task %d", task_.task.jobKey,
        task_.task.taskKey);
    task_.exchange.status = -2;
    return false;
}

bool OdbcLoad::SetOracleDateFormat()
{
    int entry = -1;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    if (!task_.targetOperations.GetConnection(task_.object.connectionKey, entry, statement)) {
        Log(LogLevel::Fatal, "Failed to get connection to load object Job %d, Task %d", task_.task.jobKey,
            task_.task.taskKey);
        Fail("Failed to get connection to load object.");
        return false;
    }
    Log(LogLevel::Trace, "Task %d Setting date format ", task_.task.taskKey);
    if (!SQL_SUCCEEDED(statement->ExecuteDirect("alter session set nls_date_format='YYYY-MM-DD HH24:MI:SS'" +
                                                task_.object.terminator))) {
        const auto error = statement->Error();
        Log(LogLevel::Connection, "Unable to set date format %s. %s", error.state.c_str(), error.message.c_str());
    }
    task_.targetOperations.ReleaseConnection(entry);
    return true;
}

bool OdbcLoad::ReadLoadTable()
{
    Log(LogLevel::Trace, "Task %d Locating load and connect data ", task_.task.taskKey);
    load_.loadTableKey = objectKey_;
    load_.targetDbType = TargetDatabaseType();
    if (!task_.metaCom.GetLoadTableInfo(load_)) {
        Log(LogLevel::Error, "Load table lookup error %s", task_.metaCom.LastErrorText().c_str());
        Fail("Could not find load table in qx_load_tab. Failed ");
        return false;
    }
    loadStatement_ = load_.loadStatement;
    whereClause_ = load_.whereClause;
    return true;
}

bool OdbcLoad::OpenSourceConnection()
{
    if (load_.sourceConnectionKey != 0) {
        sourceRecord_.connectionKey = load_.sourceConnectionKey;
        if (!task_.metaCom.GetConnection(sourceRecord_, false)) {
            Log(LogLevel::Error, "Failed read of source connection info: %s", task_.metaCom.LastErrorText().c_str());
            task_.exchange.status = -2;
            return false;
        }
    }
    std::string failure;
    if (!source_.Open(sourceRecord_.odbcSource, sourceRecord_.credentials.loginUser,
                      sourceRecord_.credentials.loginPassword, sourceRecord_.attributes.dsnArchitecture, failure)) {
        Fail(failure);
        return false;
    }
    if (source_.Facts().postgreSql)
        ReadSourceBackend();
    return true;
}

bool OdbcLoad::DirectPathFitsTarget()
{
    const structQxlObject& object = task_.object;
    if (!object.schema.empty() && !EqualsNoCase(TrimRight(object.schema), task_.settings.user))
        return false;
    if (object.connectionKey <= 0)
        return true;
    structQxlConnection connection;
    connection.connectionKey = object.connectionKey;
    return task_.metaCom.GetConnection(connection, true) &&
        EqualsNoCase(connection.odbcSource, task_.settings.dataSource);
}

bool OdbcLoad::BuildSelectList()
{
    selectText_ = "SELECT \n";
    if (load_.loader.distinct)
        selectText_ += "DISTINCT \n";

    directPath_ = std::make_unique<OracleDirectPath>(task_, task_.settings.directPathLoad);
    if (directPath_->Active() && !DirectPathFitsTarget()) {
        Log(LogLevel::Trace, "Task %d The load's target is not the repository's own database and schema",
            task_.task.taskKey);
        directPath_->TurnOff("The Direct Path loads only into the repository user's schema of the repository's "
                             "database. Reverting to an ODBC based load.");
    }
    directPath_->Open(task_.object.name);

    if (load_.transformIndicator == "Y" || directPath_->Active()) {
        if (!RunLoadColumnPass())
            return false;
    } else {
        selectList_ = load_.sourceColumns;
    }
    // The target's names stand in the insert as they are.
    if (const std::string refused = Quorix::TargetAccess::RefusedLoadNames(task_.object.fullName, targetColumns_);
        !refused.empty()) {
        source_.Release();
        Fail(refused);
        return false;
    }
    directPath_->Prepare();
    Log(LogLevel::Trace, "Task %d Transform used. %0d transformations, %0d columns, %0d rejected", task_.task.taskKey,
        transformations_, plainColumns_, rejectedColumns_);
    return true;
}

std::vector<LoadColumnRow> OdbcLoad::ReadLoadColumns(bool& failed, Quorix::Rdbms::SessionError& fetchError)
{
    failed = false;
    Log(LogLevel::Trace, "Task %d Locating transform columns for object %d", task_.task.taskKey, objectKey_);
    SessionRead read(task_.statement);
    SessionRows<LoadColumnRow> rows = ReadOdbcLoadColumns(read, RepositoryNamingOf(task_.settings), objectKey_);
    if (rows.Failed(SessionStep::Execute)) {
        const Quorix::Rdbms::SessionError& error = rows.failure->error;
        Log(LogLevel::Connection, "Load Table column lookup error %s. %s", error.state.c_str(), error.message.c_str());
        source_.Release();
        Fail("Could not find columns in . Failed ");
        failed = true;
        return {};
    }
    if (rows.failure) {
        fetchError = rows.failure->error;
        Log(LogLevel::Error, "Qx_load_col fetch lookup error %s. %s", fetchError.state.c_str(),
            fetchError.message.c_str());
        return {};
    }
    return std::move(rows.rows);
}

bool OdbcLoad::SourceHasColumn(const std::string& table, const std::string& column)
{
    Quorix::Rdbms::SessionStatement catalog;
    catalog.Allocate(source_.Connection());
    std::array<std::array<char, CatalogNameCapacity>, 4> names {};
    std::array<SQLLEN, 4> indicators {};
    for (std::size_t i = 0; i < names.size(); ++i)
        catalog.BindColumn(static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, names[i].data(), CatalogNameCapacity,
                           &indicators[i]);
    const std::string schema = load_.sourceSchema.empty() ? "%" : load_.sourceSchema;
    bool present = false;
    if (catalog.Columns(schema, table, column) == SQL_SUCCESS) {
        for (SQLRETURN rc = catalog.Fetch(); SQL_SUCCEEDED(rc); rc = catalog.Fetch()) {
            const std::string name(names[3].data(), strnlen(names[3].data(), names[3].size()));
            if (indicators[3] != SQL_NULL_DATA && EqualsNoCase(name, column))
                present = true;
        }
    }
    return present;
}

bool OdbcLoad::RunLoadColumnPass()
{
    bool failed = false;
    Quorix::Rdbms::SessionError fetchError;
    const std::vector<LoadColumnRow> rows = ReadLoadColumns(failed, fetchError);
    if (failed)
        return false;
    if (rows.empty()) {
        Log(LogLevel::Connection, "Qx_load_col fetch lookup error %s. %s", fetchError.state.c_str(),
            fetchError.message.c_str());
        source_.Release();
        Fail("Returned no columns from qx_load_col. Failed ");
        return false;
    }

    LoadColumnRules rules;
    rules.bracketNamesWithBlanks = task_.settings.repositoryType == DatabaseType::SqlServer;
    rules.textDriver = source_.Facts().textDriver;
    rules.checkMissingColumns = load_.nonMandatoryIndicator == "Y";
    LoadColumnPass pass(
        rules, [this](const std::string& table, const std::string& column) { return SourceHasColumn(table, column); });
    std::int32_t position = 0;
    for (const LoadColumnRow& row : rows) {
        const LoadColumnFlags& flags = pass.Add(row);
        ++position;
        if (directPath_->Active())
            directPath_->DescribeColumn(position, row.columnName, row.dataType, flags.derived, row.transformCode);
    }
    selectList_ = pass.SelectList();
    targetColumns_ = pass.TargetColumns();
    columnFlags_ = pass.Flags();
    transformations_ = pass.Transformations();
    plainColumns_ = pass.Columns();
    rejectedColumns_ = pass.Rejected();
    ReportMissingColumns(pass.MissingColumnsText());
    return true;
}

void OdbcLoad::ReportMissingColumns(const std::string& text)
{
    if (text.empty())
        return;
    const std::string message = CutTo(text, AuditLength);
    Log(LogLevel::Trace, "Missing non mandatory columns");
    Log(LogLevel::Trace, "%s", message.c_str());
    WriteAudit(load_.missingColumnAction.empty() ? "I" : load_.missingColumnAction, message,
               "QxWrkAudit write error8.");
}
