/*
 * Loads a flat file by running the task's stored lines in two stages: marked lines go to the shell
 * as one batch file, the others to the database as one SQL text. RunFileLoadScript reads and parts
 * the lines, and starts the SQL only when the host commands succeeded. The SQL runs on the
 * context's statement, from which the number of loaded rows is then taken in a way that depends on
 * the repository type. The stages share the exchange state, so its message changes as the run goes
 * on and ends as either the row count or the failure.
 */
#include "tasks/hostscript/FileLoadScript.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/PathText.h"
#include "platform/ProgramRun.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"
#include "tasks/WorkFiles.h"
#include "tasks/hostscript/TaskScriptLines.h"

using namespace Quorix::Odbc;

namespace {

// The trailing space belongs to the marker, which is 14 characters long; the command starts right
// after it.
constexpr std::string_view HostCommandMarker = "--QX_HOST_CMD ";
constexpr int LockWaitSeconds = 600;
constexpr std::size_t LoggedSqlLength = 255;
constexpr std::size_t ErrorTextLength = 200;
// Sizes the arrays that a DB2 result row is bound to; columns beyond it are neither described nor
// bound.
constexpr SQLSMALLINT MaxResultColumns = 24;
constexpr int MaxResultRows = 49;

// Writes the host commands into a batch file of the work directory and runs
// it; false when the task stops.
bool RunHostCommands(ScriptTaskContext& context, const std::vector<std::string>& commands)
{
    TaskExchangeState& exchange = context.exchange;
    const std::string path = EnsureTrailingPathSeparator(context.header.workDirectory) +
        Format("qxl%dj%dt%dh%d.bat", context.sequence, context.task.jobKey, context.task.taskKey, context.jobThread);
    std::string failure;
    std::FILE* file = CreateFileWithMessage(path, failure);
    if (!file) {
        context.writePlainLog(LogLevel::ThreadSetup, failure);
        FailTask(context, failure);
        return false;
    }
    int writeError = 0;
    for (const std::string& command : commands) {
        // The message shows a cut copy of the command, while the file gets the whole of it.
        exchange.message = CutTo(command, TaskMessageLength);
        context.writePlainLog(LogLevel::Trace, command);
        WriteWorkText(file, command + "\n", writeError);
    }
    if (!CloseWorkFile(file, path, writeError, failure)) {
        context.writePlainLog(LogLevel::Error, failure);
        FailTaskWithErrorRow(context, failure);
        return false;
    }

    std::FILE* held = nullptr;
    // Opening the finished file again waits until nobody else holds it. The call may succeed
    // without giving a file, hence the test before fclose.
    if (!context.openFileWaitingForLock(held, path, "r", context.task.taskKey, LockWaitSeconds, false)) {
        context.Log(LogLevel::Error, "Failure to open script file. " + OpenFailureText(path, errno));
        exchange.status = -2;
        return false;
    }
    // The path is an argument of sh, so the file needs no execute permission. The status returned
    // is that of the last command sh ran.
    const std::optional<int> exitStatus = platform::RunProgram({"/bin/sh", path});
    if (held)
        std::fclose(held);
    // A shell that did not start counts as -1 and so fails like any nonzero exit.
    const int returnCode = exitStatus.value_or(-1);
    if (returnCode != 0) {
        FailTask(context,
                 Format("Error executing script for file load (%s), return code %d", path.c_str(), returnCode));
        context.writePlainLog(LogLevel::Error, exchange.message);
        return false;
    }
    return true;
}

// The rows of every result of a SQL Server load, added up; the last count
// as reported when no result counted rows.
std::string SqlServerRowsLoaded(Quorix::Rdbms::SessionStatement& statement)
{
    long long sum = 0;
    bool counted = false;
    SQLLEN last = -1;
    do {
        SQLLEN count = -1;
        // In a do loop, continue jumps to the condition, so MoreResults still moves on when a
        // count cannot be read.
        if (!SQL_SUCCEEDED(statement.RowCount(&count)))
            continue;
        last = count;
        if (count >= 0) {
            sum += count;
            counted = true;
        }
    } while (SQL_SUCCEEDED(statement.MoreResults()));
    // Counts of 100, -1 and 50 give "150", as a negative count means that the number is not known.
    // A single -1 gives "-1".
    return std::to_string(counted ? sum : static_cast<long long>(last));
}

// The rows loaded by a DB2 load (its ROWS_LOADED column), after running the
// statement its MSG_REMOVAL column names, if any.
std::vector<std::string> Db2RowCounts(ScriptTaskContext& context)
{
    Quorix::Rdbms::SessionStatement& statement = context.statement;
    SQLSMALLINT columns = 0;
    if (!SQL_SUCCEEDED(statement.NumResultColumns(&columns)))
        columns = 0;
    // Keeps every column index used below inside the fixed arrays.
    columns = std::min(columns, MaxResultColumns);
    std::array<std::array<char, 256>, MaxResultColumns> values {};
    std::array<SQLLEN, MaxResultColumns> indicators {};
    int rowsLoadedColumn = -1, messageRemovalColumn = -1;
    for (SQLSMALLINT column = 1; column <= columns; ++column) {
        std::array<char, 24> name {};
        SQLSMALLINT length = 0;
        statement.DescribeColumnName(static_cast<SQLUSMALLINT>(column), name.data(), name.size(), &length);
        const std::string columnName(name.data(), strnlen(name.data(), name.size()));
        if (columnName == "MSG_REMOVAL")
            messageRemovalColumn = column - 1;
        else if (columnName == "ROWS_LOADED")
            rowsLoadedColumn = column - 1;
        // ODBC numbers columns from 1, the arrays from 0. Fetch writes into these arrays, so they
        // must not move before the last row; a value longer than 255 characters arrives cut.
        statement.BindColumn(static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, values[column - 1].data(), 256,
                             &indicators[column - 1]);
    }
    auto value = [&](int column) {
        return indicators[column] == SQL_NULL_DATA
            ? std::string()
            : std::string(values[column].data(), strnlen(values[column].data(), values[column].size()));
    };
    std::vector<std::string> counts;
    std::string messageRemoval;
    // The limit is tested before the fetch, so nothing is fetched after the 49th row.
    for (int row = 0; row < MaxResultRows && SQL_SUCCEEDED(statement.Fetch()); ++row) {
        if (rowsLoadedColumn >= 0)
            counts.push_back(value(rowsLoadedColumn));
        if (messageRemovalColumn >= 0)
            messageRemoval = value(messageRemovalColumn);
    }
    // The values are copied into strings by now. The open result has to be released before the
    // same statement can execute the removal.
    ReleaseStatement(context);
    if (!messageRemoval.empty()) {
        statement.ExecuteDirect(messageRemoval);
        ReleaseStatement(context);
    }
    return counts;
}

}  // namespace

// Order is kept within each group but not between them: a host command placed after SQL lines
// still runs before them. "LOAD FROM a " and "OF DEL" join correctly only because the first line
// ends in a space.
FileLoadScript SplitFileLoadScript(const std::vector<std::string>& lines)
{
    FileLoadScript script;
    for (const std::string& line : lines) {
        if (line.size() > HostCommandMarker.size() && line.starts_with(HostCommandMarker))
            script.hostCommands.push_back(line.substr(HostCommandMarker.size()));
        else
            script.sql += line;
    }
    return script;
}

std::string SumRowCounts(const std::vector<std::string>& counts)
{
    long long sum = 0;
    for (const std::string& count : counts) {
        long long number = 0;
        const auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), number);
        // from_chars accepts no leading space or plus sign and may stop early, so the end is
        // compared too. "100" and "250" give "350"; "100", "n/a" and "7" give "7", the last value
        // and not the one that failed.
        if (error != std::errc() || end != count.data() + count.size() || count.empty())
            return counts.back();
        sum += number;
    }
    return counts.empty() ? std::string() : std::to_string(sum);
}

bool RunFileLoadScript(ScriptTaskContext& context)
{
    TaskExchangeState& exchange = context.exchange;
    context.Log(LogLevel::Trace, Format("Task %d Reading script from qx_wrk_task_scr_line", context.task.taskKey));
    std::vector<std::string> lines;
    Quorix::Rdbms::SessionError error;
    const TaskScriptLinesRead read = ReadTaskScriptLines(context, lines, error);
    // Neither stage starts on a script that was read only in part.
    if (read != TaskScriptLinesRead::Complete) {
        context.Log(LogLevel::Error,
                    Format(read == TaskScriptLinesRead::QueryFailed ? "Script line lookup error %s. %s"
                                                                    : "Script header fetch lookup error %s. %s",
                           error.state.c_str(), error.message.c_str()));
        FailTask(context, "Could not find script in qx_wrk_task_scr_line ");
        return false;
    }
    const FileLoadScript script = SplitFileLoadScript(lines);

    const bool sqlServer = context.settings.repositoryType == DatabaseType::SqlServer;
    exchange.message = sqlServer ? "Executing SQL Server file load script" : "Executing DB2 file load script";
    context.writePlainLog(LogLevel::Trace, exchange.message);
    if (!script.hostCommands.empty() && !RunHostCommands(context, script.hostCommands))
        return false;

    exchange.message = CutTo(script.sql, LoggedSqlLength);
    context.writePlainLog(LogLevel::Trace, exchange.message);
    Quorix::Rdbms::SessionStatement& statement = context.statement;
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(script.sql))) {
        // The error is fetched before the statement is released, since ODBC keeps diagnostics only
        // until the next call on the handle.
        const Quorix::Rdbms::SessionError failure = StatementError(context);
        context.Log(LogLevel::Error,
                    Format("File load exec error %s. %s", failure.state.c_str(), failure.message.c_str()));
        context.writePlainLog(LogLevel::Trace, CutTo(script.sql, LoggedSqlLength));
        FailTask(context, "Error executing file load script (Bulk insert). " + CutTo(failure.message, ErrorTextLength));
        ReleaseStatement(context);
        return false;
    }
    std::string rows;
    if (sqlServer) {
        // Counting walks through the statement's results, so the release must follow it;
        // Db2RowCounts does its own release.
        rows = SqlServerRowsLoaded(statement);
        ReleaseStatement(context);
    } else {
        rows = SumRowCounts(Db2RowCounts(context));
    }
    exchange.message = CutTo(rows + " rows loaded from " + context.loadFile.dataFilePath, TaskMessageLength);
    // Status 1 is set only here, once both stages went through.
    exchange.status = 1;
    return true;
}
