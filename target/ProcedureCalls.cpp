// The procedure of a task, called on its target: the status and message it
// answers (through output parameters, or as result rows) become the task's
// result code and message, and an audit row reports the outcome.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "target/StatementOutput.h"
#include "target/sql/ProcedureCallSql.h"
#include "target/sql/TargetNames.h"

#include <cstring>

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
// Stands in status until a row brings a value; if it is still there at the end, CallWithResultRows
// knows that none came.
constexpr int32_t noStatus = -99;
// Result code of refused calls and of failed result-row calls, and the starting status of an
// output-parameter call outside Teradata.
constexpr int32_t callFailed = -3;
constexpr int32_t warning = -1;
constexpr SQLSMALLINT sqlServerLineField = -1154;
constexpr SQLSMALLINT recordCapacity = 1024;
// The capacities ending in 1 leave room for the terminating null: 1025 takes 1024 characters.
constexpr SQLLEN outputCapacity = 1025;
constexpr SQLLEN netezzaRowCapacity = 4001;
constexpr SQLLEN statusRowCapacity = 8193;
constexpr SQLLEN messageRowCapacity = 1025;
constexpr auto failedGreenplumPause = std::chrono::milliseconds(1000);

std::string BufferText(const char* buffer, size_t capacity)
{
    return std::string(buffer, strnlen(buffer, capacity));
}

// The text of a SQL Server message after its "[SQL Server]" prefix.
std::string AfterSqlServerPrefix(const std::string& message)
{
    const std::string prefix = "[SQL Server]";
    const size_t at = message.find(prefix);
    // The message [Driver][SQL Server]Bad name becomes Bad name; one without the prefix is
    // returned whole.
    return at == std::string::npos ? message : message.substr(at + prefix.size());
}

struct SqlServerRecord {
    std::string text;
    // Stays 0 when the driver gives no line number.
    int32_t line = 0;
};

// Every diagnostic record of the statement, from the last to the first,
// with its SQL Server line number.
std::vector<SqlServerRecord> SqlServerRecords(const Rdbms::SessionStatement& statement)
{
    std::vector<SqlServerRecord> records;
    SQLINTEGER count = 0;
    // Record 0 is the diagnostic header, which holds the number of records.
    if (!SQL_SUCCEEDED(statement.GetDiagField(0, SQL_DIAG_NUMBER, &count, 0, nullptr)))
        return records;
    for (SQLINTEGER record = count; record >= 1; --record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        char message[recordCapacity] = {};
        SQLSMALLINT length = 0;
        const auto number = static_cast<SQLSMALLINT>(record);
        if (!SQL_SUCCEEDED(statement.GetDiagRec(number, state, &native, reinterpret_cast<SQLCHAR*>(message),
                                                sizeof message, &length)))
            continue;
        SQLUSMALLINT line = 0;
        statement.GetDiagField(number, sqlServerLineField, &line, sizeof line, nullptr);
        records.push_back({AfterSqlServerPrefix(BufferText(message, sizeof message)), line});
    }
    return records;
}

// Each line of a record's text after the prefix that names its line.
std::string WithLinePrefixes(const SqlServerRecord& record)
{
    const std::string prefix = Format("--E--line %d-- ", record.line);
    std::string text;
    size_t start = 0;
    for (size_t end; (end = record.text.find('\n', start)) != std::string::npos; start = end + 1)
        text += prefix + record.text.substr(start, end - start + 1);
    if (start < record.text.size())
        text += prefix + record.text.substr(start) + "\n";
    return text;
}

// Result code 1 is reported as information and -1 as a warning; every other value, 0 included, is
// an error under Procedure Failed. Code and message must be final by now, since both go into the
// reported text.
void ReportCompletedCall(IView& view, const structQxlTask& task)
{
    const std::string message = Format("%d  %s", task.resultCode, task.resultMessage.c_str());
    const int32_t type = task.resultCode == warning ? messageWarning
        : task.resultCode == 1                      ? messageInformation
                                                    : messageError;
    view.ReportMessage(type, task.taskKey, task.taskName, "Update", message,
                       type == messageError ? "Procedure Failed" : "Procedure Completed", task.jobThreadNumber);
}

// Fails the task with the reason before anything runs.
bool RefuseCall(TargetOperations& operations, structQxlTask& task, const std::string& reason)
{
    operations.lastErrorText = reason;
    task.resultCode = callFailed;
    task.resultMessage = reason;
    operations.view->ReportMessage(messageError, task.taskKey, task.taskName, "Update", reason, "Update Failed",
                                   task.jobThreadNumber);
    return false;
}

// The parameters' values stand in plain literals of a result-row call: a
// value holding a backslash only where the session reads it as an ordinary
// character. Empty when every value can stand.
std::string RefusedParameterValue(TargetOperations& operations, const structQxlProcedure& procedure)
{
    // The session's setting is asked for only when a value holds a backslash, as the first test
    // otherwise ends the condition. Any answer but On refuses the value, and the first such
    // parameter is the one named.
    for (const auto& [name, value] : procedure.parameters)
        if (value.find('\\') != std::string::npos &&
            operations.StatementDatabaseOf(procedure.connectionKey, procedure.dbType).standardStrings() !=
                StandardStrings::On)
            return Format("Procedure %s Failed.\nThe value of parameter \"%s\" cannot stand in its call: it holds a "
                          "backslash, which a plain literal of this connection may read as an escape (its session "
                          "does not report standard_conforming_strings on).\n",
                          procedure.name.c_str(), name.c_str());
    return {};
}

// Runs the call between the view's progress notes.
SQLRETURN RunCall(TargetOperations& operations, Rdbms::SessionStatement& statement, const structQxlProcedure& procedure,
                  const std::string& text)
{
    // No return stands between the begin and the end, so the progress note is closed after a
    // failed call too.
    operations.view->BeginProgress(Format("Executing  %s ...", procedure.name.c_str()), false);
    const SQLRETURN rc = statement.ExecuteDirect(text);
    operations.lastReturnCode = rc;
    operations.view->EndProgress();
    return rc;
}

// True means that the call was sent and reported, even when the database refused it: the outcome
// is in task.resultCode. False comes from a refused parameter value or a missing connection, both
// before the call runs.
bool CallWithResultRows(TargetOperations& operations, structQxlProcedure& procedure, structQxlTask& task,
                        const TargetClock& clock)
{
    // Loaded first, because the check below and the text of the call both depend on the
    // parameters' values.
    if (operations.metaCom != nullptr) {
        structQxlObject noObject;
        noObject.objectKey = 0;
        operations.metaCom->GetProcedureParameters(procedure, noObject);
    }
    if (const std::string refused = RefusedParameterValue(operations, procedure); !refused.empty())
        return RefuseCall(operations, task, refused);
    task.resultMessage.clear();
    const std::string text = ResultRowCallText(procedure, task);

    int entry = -1;
    Rdbms::SessionStatement* statement = nullptr;
    if (!operations.GetConnection(procedure.connectionKey, entry, statement))
        return false;
    const SQLRETURN rc = RunCall(operations, *statement, procedure, text);

    SQLINTEGER status = noStatus;
    // What the database said of a failed call or fetch.
    std::string failure;
    if (SQL_SUCCEEDED(rc)) {
        // Must come before the binding and fetching below: the next ODBC call on the statement
        // discards the diagnostic records of this one.
        const std::string added = rc == SQL_SUCCESS_WITH_INFO ? ReadInformationalMessages(operations, entry) : "";
        task.resultMessage += added.empty()
            ? std::string("Procedure Completed \r\n")
            : "Procedure Completed with output: \r\n\r\nProcedure output data: \r\n" + added;

        // Netezza's answer is read from one text column, with the code before the first comma. The
        // others give the message in column 2 and the status in column 3; their column 1 is bound
        // but its text is not used.
        const bool netezzaRows = procedure.dbType == DatabaseType::Netezza;
        std::vector<char> first(netezzaRows ? netezzaRowCapacity : statusRowCapacity);
        char message[messageRowCapacity] = {};
        SQLLEN firstIndicator = 0, messageIndicator = 0, statusIndicator = 0;
        statement->BindColumn(1, SQL_C_CHAR, first.data(), static_cast<SQLLEN>(first.size()), &firstIndicator);
        if (!netezzaRows) {
            statement->BindColumn(2, SQL_C_CHAR, message, sizeof message, &messageIndicator);
            statement->BindColumn(3, SQL_C_SLONG, &status, sizeof status, &statusIndicator);
        }
        for (;;) {
            // Kept so that a row whose status is NULL takes over the status of the row before it,
            // or -99 when it is the first.
            const SQLINTEGER before = status;
            std::fill(first.begin(), first.end(), '\0');
            std::memset(message, 0, sizeof message);
            const SQLRETURN fetched = statement->Fetch();
            if (fetched == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(fetched)) {
                // A fetch error ends the reading but keeps what earlier rows gave. The reason is
                // also held in failure, for the Greenplum case below, which rewrites the message.
                failure = ReadNextMessage(operations, entry).message + "\r\n";
                task.resultMessage += failure;
                break;
            }
            if (!netezzaRows && statusIndicator == SQL_NULL_DATA)
                status = before;
            // The last row decides the code. On Netezza status is not bound and stays -99, which
            // is therefore the code of a row without a comma.
            task.resultCode = status;
            if (netezzaRows) {
                const std::string value =
                    firstIndicator == SQL_NULL_DATA ? std::string() : BufferText(first.data(), first.size());
                const size_t comma = value.find(',');
                if (comma == std::string::npos) {
                    task.resultMessage += value + "\r\n";
                } else {
                    // The value 1,Loaded 5, skipped 2 gives the code 1 and the text Loaded 5,
                    // skipped 2, as later commas belong to the message.
                    task.resultCode = LeadingNumber(std::string_view(value).substr(0, comma));
                    task.resultMessage += value.substr(comma + 1);
                }
            } else {
                // Assigned and not appended: a row replaces the Procedure Completed text and the
                // message of the row before it, so the completion text survives only when no row
                // comes.
                task.resultMessage =
                    messageIndicator == SQL_NULL_DATA ? "No Result Returned" : BufferText(message, sizeof message);
            }
        }
    } else {
        task.resultCode = callFailed;
        // The statement's diagnostic records, read once: SQLError hands out
        // the same records, so reading them through it as well would write
        // each reason twice.
        task.resultMessage += ReadDiagnosticRecords(operations, entry);
        if (task.resultMessage.empty())
            task.resultMessage = "Attempt to call procedure has failed!\n";
        failure = task.resultMessage;
        status = noStatus;
    }
    // A failed call, a run without rows and rows whose statuses are all NULL end up here alike, as
    // each leaves -99 in status. The message is written anew, which is why the reason was kept
    // apart in failure.
    if (procedure.dbType == DatabaseType::Greenplum && status == noStatus) {
        task.resultCode = callFailed;
        // The database's reason follows: a lost connection and a refused row
        // must not read alike.
        task.resultMessage = "Status binding error, no result returned";
        if (!failure.empty())
            task.resultMessage += "\r\n" + failure;
        if (!SQL_SUCCEEDED(rc))
            clock.sleep(failedGreenplumPause);
    }
    operations.ReleaseConnection(entry);
    if (!SQL_SUCCEEDED(rc))
        operations.CloseIfSessionLost(entry);
    ReportCompletedCall(*operations.view, task);
    return true;
}

// The text a failed output-parameter call reports, from the first
// diagnostic record (already in the error block) and, on SQL Server, every
// record with its line numbers.
std::string CallFailureText(TargetOperations& operations, const structQxlProcedure& procedure, const std::string& text,
                            const Rdbms::SessionStatement& statement)
{
    const std::string& message = operations.diagnosticMessage;
    std::string failure;
    if (operations.nativeError == 20003) {
        failure = " is in an Invalid state\nPlease re-compile the procedure and try again";
    } else if (operations.sqlState == "37000" && operations.nativeError == 0 &&
               message.find("Syntax error or access violation") != std::string::npos) {
        // This narrower case stands before the general 37000 one, which would otherwise take it as
        // well.
        failure = Format("Procedure %s was not found.\n", procedure.name.c_str()) +
            "This procedure has either not been compiled or is in some other form of invalid state\n" +
            "The error returned was: " + message;
    } else if (operations.sqlState == "37000" && operations.nativeError == 0) {
        failure = Format("Procedure %s Failed.\n", procedure.name.c_str()) + message + "\n";
    } else {
        // The statement is shown only for errors that none of the cases above explains.
        operations.view->ShowStatement(text);
        failure = Format("Procedure %s Failed.\n", procedure.name.c_str()) + message + "\n";
    }
    if (procedure.dbType == DatabaseType::SqlServer)
        for (const SqlServerRecord& record : SqlServerRecords(statement))
            failure += WithLinePrefixes(record);
    return failure + "\r\n";
}

// Unlike CallWithResultRows, this returns false for a call the database refused and reports it as
// Update Failed. A completed call returns true whatever its status, and ReportCompletedCall picks
// the message type from that status.
bool CallWithOutputParameters(TargetOperations& operations, const structQxlProcedure& procedure, structQxlTask& task)
{
    const std::string text = OutputParameterCallText(procedure, task);
    int entry = -1;
    Rdbms::SessionStatement* statement = nullptr;
    if (!operations.GetConnection(procedure.connectionKey, entry, statement)) {
        task.resultMessage = operations.lastErrorText;
        return false;
    }

    // A procedure that answers no status: Teradata's may have run well, so
    // it ends as a warning; elsewhere it is a failure.
    const bool teradataTarget = procedure.dbType == DatabaseType::Teradata;
    char output[outputCapacity] = {};
    // The zeroed buffer and a limit one short of its size keep a null at the end, which strncpy
    // alone does not promise.
    std::strncpy(output, teradataTarget ? "Result status unknown" : "No result was returned. Fatal problem",
                 sizeof output - 1);
    SQLINTEGER status = teradataTarget ? warning : callFailed;
    SQLLEN outputIndicator = 0, statusIndicator = 0;
    // The driver keeps these addresses and writes to them during the call, so the buffer, the
    // status and both indicators must live until it returns.
    statement->BindParameter(1, SQL_PARAM_OUTPUT, SQL_C_CHAR, SQL_VARCHAR,
                             procedure.dbType == DatabaseType::ParallelDataWarehouse ? 512 : 1025, 0, output,
                             sizeof output, &outputIndicator);
    statement->BindParameter(2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &status, sizeof status,
                             &statusIndicator);
    // Copied before the call, as the driver writes over the same variables. A NULL answer brings
    // the copies back: a NULL status ends as -1, a warning, on Teradata and as -3, an error,
    // elsewhere.
    const SQLINTEGER preset = status;
    const std::string presetMessage = output;
    const SQLRETURN rc = RunCall(operations, *statement, procedure, text);
    task.resultCode = statusIndicator == SQL_NULL_DATA ? preset : status;
    task.resultMessage = outputIndicator == SQL_NULL_DATA ? presetMessage : BufferText(output, sizeof output);

    if (!SQL_SUCCEEDED(rc)) {
        operations.ReadDiagnostics(entry);
        // Built before the ROLLBACK below, because running another statement on the same handle
        // discards the records this text is made from.
        const std::string failure = CallFailureText(operations, procedure, text, *statement);
        operations.view->ReportMessage(messageError, task.taskKey, task.taskName, "Update", failure, "Update Failed",
                                       task.jobThreadNumber);
        if (procedure.dbType == DatabaseType::SqlServer) {
            // The cursor and bindings of the failed call are cleared before the same statement is
            // used again.
            statement->CloseCursor();
            statement->Unbind();
            // Ends a transaction the procedure may have left open, before the connection goes back
            // to the pool. With none open, SQL Server answers the ROLLBACK with an error and
            // Transactions Cleared is not reported.
            if (statement->ExecuteDirect(" ROLLBACK ") == SQL_SUCCESS)
                operations.view->ReportMessage(messageError, task.taskKey, task.taskName, "Update",
                                               "Transactions Cleared", "Update Failed", task.jobThreadNumber);
        }
        operations.ReleaseConnection(entry);
        operations.CloseIfSessionLost(entry);
        return false;
    }
    if (rc == SQL_SUCCESS_WITH_INFO &&
        (procedure.dbType == DatabaseType::SqlServer || procedure.dbType == DatabaseType::ParallelDataWarehouse)) {
        std::string added;
        // Output of PRINT and other informational messages reach the client as diagnostic records,
        // so they are collected here while the statement still holds them.
        for (const SqlServerRecord& record : SqlServerRecords(*statement))
            AddStatementMessage(operations, record.text, static_cast<int32_t>(record.text.size()), added);
        if (!added.empty())
            task.resultMessage += "\r\nProcedure output data: \r\n" + added;
    }
    operations.ReleaseConnection(entry);
    ReportCompletedCall(*operations.view, task);
    return true;
}
}  // namespace

bool TargetOperations::CallProcedure(structQxlProcedure& procedure, structQxlTask& task)
{
    const std::string name = CalledName(procedure);
    if (!IsSafeObjectName(name))
        return RefuseCall(*this, task,
                          Format("Procedure %s Failed.\nIts name cannot stand in a call statement.\n", name.c_str()));
    // The database type alone picks the form of the call; the clock goes along for the pause after
    // a failed Greenplum call.
    if (AnswersWithResultRows(procedure.dbType))
        return CallWithResultRows(*this, procedure, task, clock_);
    return CallWithOutputParameters(*this, procedure, task);
}

}  // namespace Quorix::TargetAccess
