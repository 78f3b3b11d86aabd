/*
 * Runs a whole load as one statement on the target database and turns the driver's answer into the
 * task's status and message. RunDbLinkLoad reads the load table's record, takes its stored
 * statement or builds one from the object's columns, substitutes parameters, borrows a pooled
 * connection, executes and gives the connection back. Each failure ends the load at once with
 * status -2, while RunDbLinkLoadTask adds only the early-stop mark for the executor. Whoever
 * changes the order must keep substitution ahead of the terminator and the release behind the last
 * use of the statement.
 */
#include "tasks/dblinkload/DbLinkLoadTask.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/ObjectColumnList.h"
#include "repository/RepositoryText.h"
#include "target/sql/TargetNames.h"
#include "tasks/JobWorkRecords.h"
#include "tasks/dblinkload/DbLinkStatement.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::size_t InsertMessageLength = 120;

// Text made of blanks and line breaks alone comes back empty, which RunDbLinkLoad takes as "no
// stored statement": " \r\n" gives "", and " insert x " gives "insert x".
std::string WithoutOuterBlanks(const std::string& text)
{
    const std::string right = TrimRight(text);
    const std::size_t first = right.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : right.substr(first);
}

// Sets the outcome only and writes no log line, so a caller that wants one logs before calling.
// The message is cut to the capacity of the exchange field.
void Fail(TaskContext& context, const std::string& message)
{
    context.exchange.status = -2;
    context.exchange.message = CutTo(message, WorkAreaCapacity::ExchangeMessage);
}

// The object's columns for the statement; false when they cannot be read.
bool ReadColumns(TaskContext& context, std::int32_t databaseType, std::vector<DbLinkColumn>& columns)
{
    ObjectColumnList list;
    list.objectKey = context.object.objectKey;
    list.objectType = context.object.objectType;
    list.targetDbType = databaseType;
    if (!context.metaCom.GetColumnInfo(context.object, list))
        return false;
    // Slots are counted from 1: with a count of 3, slots 1, 2 and 3 are read and slot 0 is
    // skipped.
    for (std::int32_t n = 1; n <= list.count; ++n) {
        const ObjectColumn& column = list.columns[static_cast<std::size_t>(n)];
        columns.push_back({column.name, column.sourceReference});
    }
    return true;
}

}  // namespace

void RunDbLinkLoadTask(TaskContext& context, std::int32_t)
{
    RunDbLinkLoad(context);
    // A failed load goes straight back to the exchange, without the common
    // end of a target-aware task.
    context.stoppedEarly = context.exchange.status < 0;
}

void RunDbLinkLoad(TaskContext& context)
{
    TaskExchangeState& exchange = context.exchange;
    structQxlObject& object = context.object;
    exchange.flag = "REJOIN";
    // A successful load keeps this 1, since only the failure paths below write the status again.
    exchange.status = 1;
    context.Log(LogLevel::Trace,
                Format("DBLink based load called for Job %d, Task %d, Seq %d", context.task.jobKey,
                       context.task.taskKey, context.sequence));
    context.Log(LogLevel::Trace, Format("Task %d Locating load and connect data ", context.task.taskKey));

    const std::int32_t databaseType = GetEffectiveDatabaseType(object);
    structQxlLoadTable load;
    load.loadTableKey = context.objectKeyField;
    load.targetDbType = databaseType;
    if (!context.metaCom.GetLoadTableInfo(load)) {
        context.Log(LogLevel::Error, "Load table lookup error " + context.metaCom.LastErrorText());
        Fail(context, "Could not find load table in qx_load_tab. Failed ");
        return;
    }

    // A stored statement replaces the generated one entirely, so no columns are read for it and
    // its text goes straight to substitution.
    const std::string override = WithoutOuterBlanks(load.loadStatement);
    std::string statement = override;
    if (statement.empty()) {
        std::vector<DbLinkColumn> columns;
        // The columns are fetched only when the statement will list them. With a source column
        // list of the load's own the vector stays empty, and the name check below then covers just
        // the table name.
        if (DbLinkUsesObjectColumns(load) && !ReadColumns(context, databaseType, columns)) {
            context.Log(LogLevel::Error, "Failed read of column info: " + context.metaCom.LastErrorText());
            exchange.status = -2;
            return;
        }
        std::vector<std::string> names;
        for (const DbLinkColumn& column : columns)
            names.push_back(column.name);
        if (const std::string refused = Quorix::TargetAccess::RefusedLoadNames(object.fullName, names);
            !refused.empty()) {
            Fail(context, refused);
            return;
        }
        statement = DbLinkInsertStatement(load, object.fullName, databaseType, columns);
        if (statement.empty()) {
            Fail(context, "No column of the load table " + object.fullName + " has a source to load from.");
            return;
        }
    }
    // Parameter values stay data of the statement, or the load stops here.
    try {
        context.metaCom.StatementSubstitutions(
            object, statement, context.targetOperations.StatementDatabaseOf(object.connectionKey, databaseType));
    } catch (const SubstitutedValueRefused& refusal) {
        Fail(context, refusal.what());
        return;
    }
    // Added after substitution, so the terminator itself is never searched for parameters.
    statement += object.terminator;
    context.Log(LogLevel::Trace, Format("Task %d Load Stmt: %s.", context.task.taskKey, statement.c_str()));

    // The entry identifies the borrowed pool connection. From a successful GetConnection on, every
    // way out has to hand it to ReleaseConnection.
    int entry = -1;
    Quorix::Rdbms::SessionStatement* target = nullptr;
    if (!context.targetOperations.GetConnection(object.connectionKey, entry, target)) {
        context.Log(LogLevel::Fatal,
                    Format("Failed to get connection to insert to load object Job %d, Task %d, Seq %d",
                           context.task.jobKey, context.task.taskKey, context.sequence));
        exchange.status = -2;
        return;
    }
    // Drivers of ODBC 3 answer "no data" to an INSERT ... SELECT that finds
    // no rows (SQL Server, Oracle and DB2 among them); that is a load of no
    // rows, not a failure.
    const SQLRETURN rc = target->ExecuteDirect(statement);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        // The error is copied out before the release, because the statement it is read from
        // belongs to the connection being given back.
        const auto error = target->Error();
        context.Log(LogLevel::Connection,
                    Format("Attempt to insert load data failed. %s. %s", error.state.c_str(), error.message.c_str()));
        context.targetOperations.ReleaseConnection(entry);
        Fail(context, CutTo(error.message, InsertMessageLength));
        return;
    }
    // A driver that cannot tell the count may report -1; that, a failed RowCount and "no data" all
    // become 0, so the message never shows a negative number.
    SQLLEN rows = 0;
    if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(target->RowCount(&rows)) || rows < 0)
        rows = 0;
    context.targetOperations.ReleaseConnection(entry);
    context.Log(LogLevel::Trace,
                Format("Task %d Load Complete. %lld rows loaded.", context.task.taskKey, static_cast<long long>(rows)));
    std::string message = Format("%lld rows loaded into %s", static_cast<long long>(rows), object.fullName.c_str());
    if (!override.empty())
        message += " (using statement override)";
    else if (load.transformIndicator != "Y")
        message += " (using source column override)";
    exchange.message = CutTo(message, WorkAreaCapacity::ExchangeMessage);
}
