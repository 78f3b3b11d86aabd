// A PostgreSQL source's statements: those of a text of several before its
// last, run in the source's transaction; the last read through a statement
// that hands out the source's own text, as a subquery, or, for a statement
// that changes data, as the last common table of a WITH list, its columns
// learned without it run.

#include "tasks/odbcload/OdbcLoad.h"

#include <algorithm>
#include <cstring>

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "tasks/odbcload/PostgreSqlSource.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::size_t LoggedStatementLength = 190;
constexpr std::size_t FailedMessageLength = 200;
// Room for the top node's output list of a plan of the most columns a load
// reads; the rest of a plan may be cut.
constexpr std::size_t PlanCapacity = 262144;
// Room for the count of a session's cursors.
constexpr std::size_t CountCapacity = 20;

}  // namespace

std::optional<Quorix::Rdbms::SessionError> OdbcLoad::RunOnSource(const std::string& statement)
{
    Quorix::Rdbms::SessionStatement& source = source_.Statement();
    const SQLRETURN rc = source.ExecuteDirect(statement);
    std::optional<Quorix::Rdbms::SessionError> error;
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        error = source_.ReadError();
        Log(LogLevel::Connection, "Attempt to run a statement on the source failed. error %s. %s", error->state.c_str(),
            error->message.c_str());
    }
    source.CloseCursor();
    return error;
}

bool OdbcLoad::BeginSourceTransaction(bool required, const std::vector<std::string>& characteristics)
{
    if (source_.InTransaction())
        return true;
    // Asked before the transaction begins: a question its server cannot
    // answer ends nothing there.
    sourceTransactionFacts_ = ReadTransactionFacts(source_.Statement());
    const bool begun = source_.BeginTransaction();
    // A transaction's characteristics (its isolation, READ ONLY, a snapshot)
    // are set before any query in it, the mark's too, and in one text: a
    // driver may run each statement after a transaction's first in a
    // savepoint of its own, where they cannot be set. A line end ends a
    // statement's closing line comment.
    std::string setting;
    for (const std::string& statement : characteristics)
        setting += (setting.empty() ? "" : "\n;\n") + statement;
    if (!setting.empty() && !RunTextStatements(setting, 1, characteristics.size()))
        return false;
    if (!begun)
        return true;
    Log(LogLevel::Trace, "Task %d What the statement changes in the source is kept only when the load succeeds",
        task_.task.taskKey);
    if (MarkTransaction(source_.Statement()))
        return true;
    const std::string why = "The source's transaction cannot be marked, to tell that it holds after a statement "
                            "fails in it. " +
        CutTo(source_.ReadError().message, FailedMessageLength);
    if (required) {
        FailAndReleaseSource(why);
        return false;
    }
    source_.LeaveTransaction();
    Log(LogLevel::Connection,
        "Task %d The statement is read outside a transaction of the source's, what it changes there kept whether "
        "the load succeeds or not: %s",
        task_.task.taskKey, why.c_str());
    return true;
}

bool OdbcLoad::RunTextStatements(const std::string& statements, std::size_t first, std::size_t last)
{
    Log(LogLevel::Trace, "Task %d Running on the source %s", task_.task.taskKey,
        CutTo(statements, LoggedStatementLength).c_str());
    const auto error = RunOnSource(statements);
    if (!error)
        return true;
    FailAndReleaseSource(
        (first == last ? Format("Could not run statement %zu of the text on the source. ", first)
                       : Format("Could not run statements %zu to %zu of the text on the source. ", first, last)) +
        CutTo(error->message, FailedMessageLength));
    return false;
}

bool OdbcLoad::SourceTransactionHolds()
{
    std::string failure;
    if (!source_.InTransaction() || AskTransactionMarked(source_.Statement(), failure).value_or(false))
        return true;
    FailAndReleaseSource("The source's driver undid or ended the load's transaction when a statement that reads the "
                         "statement's columns failed in it: what the statements before it did is gone");
    return false;
}

StatementDatabase OdbcLoad::ReadAsPostgreSql()
{
    // Whatever type its connection names, the server is PostgreSQL, which
    // the session's answer on its plain literals tells the reader.
    return {DatabaseType::Local, [this] { return source_.ReportedStandardStrings(); }};
}

bool OdbcLoad::RunEarlierStatements()
{
    CutStatements cut = CutPostgreSqlStatements(selectText_, ReadAsPostgreSql());
    if (!cut.unsure.empty()) {
        FailAndReleaseSource("The statements of the text cannot be told apart for certain: " + cut.unsure);
        return false;
    }
    // The load keeps the source's transaction to itself: a statement that
    // ended it would keep what the statements before it changed, whether
    // the rows are loaded or not, and one that began another would hold it
    // open past the load.
    for (std::size_t i = 0; i < cut.statements.size(); ++i) {
        const std::string control = PostgreSqlTransactionControl(cut.statements[i], ReadAsPostgreSql());
        if (control.empty())
            continue;
        FailAndReleaseSource(Format("Statement %zu of the text is %s, which a load's text cannot hold: the load "
                                    "keeps what its statements change in the source only when its rows are "
                                    "loaded, in a transaction of its own. Nothing ran",
                                    i + 1, control.c_str()));
        return false;
    }
    if (cut.statements.size() < 2)
        return true;
    selectText_ = std::move(cut.statements.back());
    cut.statements.pop_back();
    // A procedure read last may end the transaction it runs in, and keeps
    // its own: the statements before it then keep theirs too. Else the
    // text's leading SET TRANSACTION statements begin the transaction.
    std::size_t first = 0;
    if (!IsPostgreSqlCall(selectText_, ReadAsPostgreSql())) {
        while (first < cut.statements.size() && IsPostgreSqlSetTransaction(cut.statements[first], ReadAsPostgreSql()))
            ++first;
        if (!BeginSourceTransaction(
                true, {cut.statements.begin(), cut.statements.begin() + static_cast<std::ptrdiff_t>(first)}))
            return false;
    }
    for (std::size_t i = first; i < cut.statements.size(); ++i)
        if (!RunTextStatements(cut.statements[i], i + 1, i + 1))
            return false;
    return true;
}

SQLRETURN OdbcLoad::ExecuteProbe(const std::string& probe)
{
    Quorix::Rdbms::SessionStatement& statement = source_.Statement();
    if (!source_.InTransaction())
        return statement.ExecuteDirect(probe);
    // What the probe does in the transaction is undone by the same text, so
    // that nothing the driver sends between statements (a savepoint of its
    // own, released) can keep it. The probe's result is the second.
    SQLRETURN rc = statement.ExecuteDirect("SAVEPOINT qx_probe;\n" + probe +
                                           ";\nROLLBACK TO SAVEPOINT qx_probe;\nRELEASE SAVEPOINT qx_probe");
    if (SQL_SUCCEEDED(rc))
        return statement.MoreResults();
    // A probe that fails once the savepoint is made (the server parses the
    // whole text first, and the probes it reads here are only those it
    // parses) leaves the transaction aborted: it goes back to the
    // savepoint, on a statement of its own, so that the probe's error stays
    // to be read. Whether it did, SourceTransactionHolds tells.
    Quorix::Rdbms::SessionStatement undo;
    undo.Allocate(source_.Connection());
    undo.ExecuteDirect("ROLLBACK TO SAVEPOINT qx_probe");
    undo.ExecuteDirect("RELEASE SAVEPOINT qx_probe");
    return rc;
}

bool OdbcLoad::ReadPostgreSqlExactly()
{
    if (!RunEarlierStatements())
        return false;
    const StatementDatabase database = ReadAsPostgreSql();
    const std::string body(StatementBody(selectText_, database));
    const std::string first = FirstCodeWord(body, database);
    // A procedure may end the transaction it runs in, and keeps its own.
    if (first == "call") {
        serverTextRefused_ = "a statement that begins with call cannot stand in a subquery";
        return SourceTransactionHolds();
    }
    // Outside a transaction a probe the server refuses costs nothing; in
    // one, a probe it cannot even parse ends it (its driver undoes it
    // whole): there only what stands in a subquery is read through one.
    const std::string final = FinalStatementKeyword(body, database);
    const bool subquery = !source_.InTransaction() || final == "select" || final == "values" || final == "table";
    if (!subquery)
        serverTextRefused_ = final.empty() ? "the end of the statement's WITH list cannot be found"
                                           : "a statement that " + std::string(first == final ? "begins" : "ends") +
                " with " + final + " cannot stand in a subquery";
    const bool wrapped = subquery && ReadAsSourceText(AsSubquery(body));
    // Any statement may change the source, a SELECT too (of a function that
    // deletes what it returns): it runs in the source's transaction, whose
    // change is kept only with the load's rows. A server that cannot mark
    // one reads a query as it did without.
    if (!SourceTransactionHolds() || !BeginSourceTransaction(!wrapped))
        return false;
    if (wrapped)
        return true;
    // What cannot stand in a subquery may change data (a WITH that deletes
    // what it reads) and is read as the last common table of a WITH list.
    const std::optional<SourceRelation> table = AsLastCommonTable(body, database);
    if (table && source_.InTransaction())
        ReadUnrunAsSourceText(*table);
    return SourceTransactionHolds();
}

std::optional<std::vector<LearnedColumn>> OdbcLoad::DescribeUnrun(const SourceRelation& relation)
{
    Quorix::Rdbms::SessionStatement& statement = source_.Statement();
    std::string plan;
    if (!FetchOneText(ExecuteProbe(PostgreSqlExplainStatement(relation)), PlanCapacity, plan)) {
        RefuseSourceText("the server cannot explain the statement: " + plan);
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> names = ReadExplainedColumns(plan);
    if (!names || names->empty()) {
        RefuseSourceText("the server's plan of the statement names no columns");
        return std::nullopt;
    }
    const std::size_t count = names->size();
    const SQLRETURN prepared = ExecuteProbe(PostgreSqlPrepareStatement(relation, count));
    if (!SQL_SUCCEEDED(prepared)) {
        RefuseSourceText("the server cannot tell the types of the statement's columns: " + source_.ReadError().message);
        statement.CloseCursor();
        return std::nullopt;
    }
    statement.CloseCursor();
    std::string answer;
    std::optional<std::vector<PreparedColumnKind>> kinds;
    if (FetchOneText(ExecuteProbe(PostgreSqlPreparedColumnKinds()), count + 1, answer))
        kinds = ReadPreparedColumnKinds(answer);
    ExecuteProbe(PostgreSqlDeallocateStatement());
    statement.CloseCursor();
    if (!kinds || kinds->size() != count) {
        RefuseSourceText("the server's types of the statement's columns cannot be read: " + answer);
        return std::nullopt;
    }
    std::vector<LearnedColumn> columns(count);
    for (std::size_t i = 0; i < count; ++i)
        columns[i] = {std::move((*names)[i]), (*kinds)[i]};
    return columns;
}

bool OdbcLoad::FetchOneText(SQLRETURN executed, std::size_t capacity, std::string& text)
{
    Quorix::Rdbms::SessionStatement& statement = source_.Statement();
    // Bound: the bridge carries no value after the fetch. A longer value is
    // cut at the buffer's end.
    std::vector<char> buffer(capacity + 1);
    SQLLEN length = 0;
    SQLRETURN rc = executed;
    if (SQL_SUCCEEDED(rc))
        rc = statement.BindColumn(1, SQL_C_CHAR, buffer.data(), static_cast<SQLLEN>(buffer.size()), &length);
    if (SQL_SUCCEEDED(rc))
        rc = statement.Fetch();
    const bool read = SQL_SUCCEEDED(rc) && length != SQL_NULL_DATA;
    if (read)
        text.assign(buffer.data(), strnlen(buffer.data(), buffer.size()));
    else
        text = SQL_SUCCEEDED(rc) ? "no value" : source_.ReadError().message;
    statement.CloseCursor();
    statement.Unbind();
    return read;
}

bool OdbcLoad::DriverReadsThroughCursor()
{
    // Alone, not after a savepoint in the same text: a driver declares no
    // cursor for a text of several statements. Where the session's cursors
    // cannot be read, the statement is taken to be read through one: any
    // driver reads the table of its rows.
    std::string count;
    return !FetchOneText(source_.Statement().ExecuteDirect(PostgreSqlCursorProbe()), CountCapacity, count) ||
        count != "0";
}

void OdbcLoad::ReadUnrunAsSourceText(const SourceRelation& relation)
{
    const std::optional<std::vector<LearnedColumn>> columns = DescribeUnrun(relation);
    if (!columns)
        return;
    serverTextRefused_.reset();
    const std::size_t count = columns->size();
    std::vector<bool> asText(count);
    std::vector<bool> booleans(count);
    std::vector<std::string> names(count);
    std::vector<std::optional<ValueForm>> forms(count);
    for (std::size_t i = 0; i < count; ++i) {
        const LearnedColumn& column = (*columns)[i];
        asText[i] = column.kind == PreparedColumnKind::Rewritten;
        booleans[i] = column.kind == PreparedColumnKind::Boolean;
        names[i] = column.name;
        if (booleans[i])
            forms[i] = ValueForm::Boolean;
    }
    // The server declares no cursor for a statement that changes data: it
    // runs once, for the load, into a table of the session's that the
    // driver's cursor reads, the memory the load takes bounded as for any
    // other statement.
    const bool throughTable = DriverReadsThroughCursor() && MakeChangedRowsTable(relation, count);
    if (!throughTable && std::find(asText.begin(), asText.end(), true) == asText.end() &&
        std::find(booleans.begin(), booleans.end(), true) == booleans.end())
        return;
    selectText_ = PostgreSqlTextStatement(throughTable ? PostgreSqlChangedRows() : relation, asText, booleans);
    sourceNames_ = std::move(names);
    sourceForms_ = std::move(forms);
    Log(LogLevel::Trace, "Task %d Values its driver would change are read as the source's own text",
        task_.task.taskKey);
}

bool OdbcLoad::MakeChangedRowsTable(const SourceRelation& relation, std::size_t columns)
{
    Log(LogLevel::Trace, "Task %d The statement runs into a table of the session's, which its driver reads",
        task_.task.taskKey);
    // In a savepoint of its own: where the table cannot be made (a role
    // without TEMP on the database), the failed statement leaves the
    // transaction as it was, and the statement is read as it was before
    // there was a table.
    const std::string changed = PostgreSqlChangedRowsStatement(relation, columns);
    const auto error = RunOnSource("SAVEPOINT qx_changed;\n" + changed + ";\nRELEASE SAVEPOINT qx_changed");
    if (!error)
        return true;
    Quorix::Rdbms::SessionStatement undo;
    undo.Allocate(source_.Connection());
    undo.ExecuteDirect("ROLLBACK TO SAVEPOINT qx_changed");
    undo.ExecuteDirect("RELEASE SAVEPOINT qx_changed");
    Log(LogLevel::Connection,
        "Task %d The statement is read as it was before there was a table of the session's for its driver to read: "
        "the table cannot be made: %s",
        task_.task.taskKey, error->message.c_str());
    return false;
}
