// Procedures of a task called on its target: the call texts of every
// database type, and both return conventions over the scripted back end.

#include "target/sql/ProcedureCallSql.h"
#include "tests/target/ScriptedTarget.h"

using namespace Quorix::Odbc;
using Quorix::TargetAccess::OutputParameterCallText;
using Quorix::TargetAccess::ResultRowCallText;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// The expected call texts repeat these values, as in 42,'nightly','load_sales',7,11. The message
// holds an apostrophe so that every call which passes it in has a quote to double.
structQxlTask Task(const std::string& jobName = "nightly")
{
    structQxlTask task;
    task.sequence = 42;
    task.jobName = jobName;
    task.taskName = "load_sales";
    task.jobKey = 7;
    task.taskKey = 11;
    task.jobThreadNumber = 2;
    task.resultCode = 1;
    task.resultMessage = "it's running";
    return task;
}

structQxlProcedure Procedure(int databaseType, std::vector<std::pair<std::string, std::string>> parameters = {})
{
    structQxlProcedure procedure;
    // The same key that the fixture's SetUp gives to its scripted connection; the two must match
    // for the call to find its data source.
    procedure.connectionKey = 12;
    procedure.dbType = databaseType;
    procedure.type = "P";
    // Name, database and schema all differ, so an expected text shows which of them a type uses:
    // DB2 takes stage.update_sales, Teradata dwh.update_sales, Oracle the bare name and SQL Server
    // the full one.
    procedure.name = "update_sales";
    procedure.database = "dwh";
    procedure.schema = "stage";
    procedure.fullName = "dwh.stage.update_sales";
    procedure.parameters = std::move(parameters);
    return procedure;
}

TEST(ProcedureCallText, EveryDatabaseTypeCallsInItsOwnForm)
{
    const std::vector<std::pair<std::string, std::string>> pairs = {{"A", "x"}, {"B", "O'Brien"}};
    struct Case {
        const char* name;
        structQxlProcedure procedure;
        std::string text;
    };
    structQxlProcedure macro = Procedure(4);
    macro.type = "M";
    // Netezza gets the bare values, or '' when there are none. Greenplum and ParAccel get an array
    // of name and value pairs, with [['','']] standing for no parameters, followed by the task's
    // message and code. The types that answer through output parameters get two markers instead
    // and none of the parameters.
    const Case cases[] = {
        {"Netezza", Procedure(6), "{call update_sales(42,'nightly','load_sales',7,11,'')}"},
        {"Netezza with parameters", Procedure(6, pairs),
         "{call update_sales(42,'nightly','load_sales',7,11,'x','O''Brien')}"},
        {"Greenplum", Procedure(7),
         "{call dwh.stage.update_sales(42,'nightly','load_sales',7,11,ARRAY[['','']],'it''s running',1)}"},
        {"ParAccel with parameters", Procedure(10, pairs),
         "{call dwh.stage.update_sales(42,'nightly','load_sales',7,11,ARRAY[['A','x'],['B','O''Brien']],'it''s "
         "running',1)}"},
        // Backslashes and double quotes are ordinary characters in a
        // standard literal: only single quotes are doubled.
        {"escapes", Procedure(6, {{"P", "a\\b\"c'"}}),
         "{call update_sales(42,'nightly','load_sales',7,11,'a\\b\"c''')}"},
        {"SQL Server", Procedure(2), "{call dwh.stage.update_sales(42,'nightly','load_sales',7,11,?,?)}"},
        {"parallel data warehouse", Procedure(11), "{call dwh.stage.update_sales(42,'nightly','load_sales',7,11,?,?)}"},
        {"DB2", Procedure(3), "{call stage.update_sales(42,'nightly','load_sales',7,11,?,?)}"},
        {"Teradata", Procedure(4), "call dwh.update_sales(42,'nightly','load_sales',7,11,?, ?)"},
        {"Teradata macro", macro, "{call dwh.update_sales(42, 'nightly','load_sales',7, 11, 'it''s running', 1)}"},
        {"Oracle", Procedure(5), "{call update_sales(42,'nightly','load_sales',7,11,?,?)}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The type decides between the two conventions, just as each expected text was written for
        // one of them. Calling the wrong builder would compare a text with markers to one with
        // literals.
        const std::string text = Quorix::TargetAccess::AnswersWithResultRows(c.procedure.dbType)
            ? ResultRowCallText(c.procedure, Task())
            : OutputParameterCallText(c.procedure, Task());
        EXPECT_EQ(text, c.text);
    }
}

TEST(ProcedureCallText, TaskNamesCannotEndTheirLiteral)
{
    // The name ends in a single backslash. In a standard literal that is an ordinary character, so
    // the quote after it still closes the text, and only the apostrophe within the name is
    // doubled.
    const structQxlTask task = Task("it's\\");
    EXPECT_EQ(OutputParameterCallText(Procedure(2), task),
              "{call dwh.stage.update_sales(42,'it''s\\','load_sales',7,11,?,?)}");
    EXPECT_EQ(ResultRowCallText(Procedure(7), task),
              "{call dwh.stage.update_sales(42,'it''s\\','load_sales',7,11,ARRAY[['','']],'it''s running',1)}");
}

class ProcedureCalls : public ScriptedTargetTest {
protected:
    // Some tests call this again halfway through to start with a fresh back end and no earlier
    // reports. Whatever a test needs from the first half has to be checked before that.
    void SetUp() override
    {
        ScriptedTargetTest::SetUp();
        ScriptConnection(12, "tgt_dsn", 2);
    }

    // The call is written for the procedure's database, whatever the
    // connection row says: the grammar check takes it for that database.
    bool Call(structQxlProcedure procedure)
    {
        qxtest::DeclareSqlKind("tgt_dsn", procedure.dbType);
        // The task is made anew for each call, so a code or message checked afterwards cannot be
        // left over from the call before.
        task = Task();
        return Operations().CallProcedure(procedure, task);
    }

    // The list holds the reports of all calls since SetUp. A test that makes several calls
    // therefore looks at back() for the latest.
    std::vector<std::string> Reports() const { return linked->view.With("ReportMessage"); }

    structQxlTask task;
};

TEST_F(ProcedureCalls, ResultRowsOfNetezzaLeadWithTheirStatus)
{
    // The last row carries the status before its comma: "1,Done" gives code 1 and the text Done.
    // Times(1) uses this answer up, so that the second script below meets the second call.
    odbc->On("{call update_sales").Rows({{"starting"}, {"1,Done"}}).Times(1);
    EXPECT_TRUE(Call(Procedure(6)));
    EXPECT_EQ(task.resultCode, 1);
    // The fixed first line is followed by the rows in their order, the last one without its
    // status.
    EXPECT_EQ(task.resultMessage, "Procedure Completed \r\nstarting\r\nDone");
    EXPECT_THAT(Reports(),
                ElementsAre("ReportMessage: 2|11|load_sales|Update|1  Procedure Completed "
                            "\r\nstarting\r\nDone|Procedure Completed|2"));

    // A last row without a status leaves none: the task fails.
    odbc->On("{call update_sales").Rows({{"1,Done"}, {"finished"}});
    // The call returns true although the task failed: the procedure ran and was answered, and the
    // failure stands in the code, here -99.
    EXPECT_TRUE(Call(Procedure(6)));
    EXPECT_EQ(task.resultCode, -99);
    EXPECT_THAT(Reports().back(), HasSubstr("|Procedure Failed|"));
    // The session must be free again after a failed task too, or the pool would lose it.
    EXPECT_FALSE(Operations().pool[0].busy);
}

TEST_F(ProcedureCalls, GreenplumTakesStatusAndMessageOfTheLastRow)
{
    odbc->On("{call dwh.stage.update_sales").Rows({{"x", "first", 4}, {"y", "Loaded 10 rows", -1}}).Times(1);
    // The first row's message and its 4 are passed over; the last row gives "Loaded 10 rows" and
    // -1. A code of -1 is a warning: the report opens with 4 instead of 2 but still reads
    // Procedure Completed.
    EXPECT_TRUE(Call(Procedure(7)));
    EXPECT_EQ(task.resultCode, -1);
    EXPECT_EQ(task.resultMessage, "Loaded 10 rows");
    EXPECT_THAT(Reports(),
                ElementsAre("ReportMessage: 4|11|load_sales|Update|-1  Loaded 10 rows|Procedure Completed|2"));

    odbc->On("{call dwh.stage.update_sales").Rows({}).Times(1);
    // An answer without rows is still a call that was made, so the result is true and the code -3
    // tells of the failure.
    EXPECT_TRUE(Call(Procedure(7)));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_EQ(task.resultMessage, "Status binding error, no result returned");

    // A fetch of the answer that fails keeps the database's reason after the
    // fixed text.
    odbc->On("{call dwh.stage.update_sales").Rows({{"x", "first", 4}}).Times(1);
    // The parameter read's fetch passes; the answer's first fetch fails.
    odbc->OnCall("SQLFetch").Fails("08S01", "connection lost").AfterCalls(1).Times(1);
    EXPECT_TRUE(Call(Procedure(7)));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_EQ(task.resultMessage, "Status binding error, no result returned\r\nconnection lost\r\n");
    // A failed fetch does not pause. Only the failed call below does, so the list of sleeps is
    // still empty at this point.
    EXPECT_THAT(Clock().sleeps, IsEmpty());

    // So does a failed call, which pauses a second before it reports: each
    // of the database's records once, the last first, in the task's message
    // and its error report alike.
    odbc->On("update_sales(42")
        .Fails("42883", "function does not exist")
        .Diagnostic("HY000", "Error while executing the query");
    const std::string reason = "Error while executing the query\r\nfunction does not exist\r\n";
    EXPECT_TRUE(Call(Procedure(7)));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_EQ(task.resultMessage, "Status binding error, no result returned\r\n" + reason);
    EXPECT_THAT(Clock().sleeps, ElementsAre(std::chrono::milliseconds(1000)));
    EXPECT_THAT(Reports().back(), HasSubstr("|-3  Status binding error, no result returned\r\n" + reason + "|"));
    EXPECT_THAT(Reports().back(), HasSubstr("|Procedure Failed|"));

    // ParAccel and Netezza keep the reason alone, and do not pause.
    for (const int databaseType : {10, 6}) {
        SCOPED_TRACE(databaseType);
        // The failure scripted above has no limit on its uses and matches "update_sales(42" with
        // or without a qualified name, so it meets both of these calls as well.
        EXPECT_TRUE(Call(Procedure(databaseType)));
        EXPECT_EQ(task.resultCode, -3);
        EXPECT_EQ(task.resultMessage, reason);
    }
    // The clock keeps its sleeps from call to call. The one entry is Greenplum's, which shows that
    // neither of the later calls added to it.
    EXPECT_THAT(Clock().sleeps, ElementsAre(std::chrono::milliseconds(1000)));
}

TEST_F(ProcedureCalls, OutputParametersCarryMessageAndStatus)
{
    struct Case {
        const char* name;
        int databaseType;
        // No value means that the call succeeds but leaves its output parameters unfilled.
        // Otherwise the row gives the message first and the status second.
        std::optional<qxtest::Row> answer;
        int32_t code;
        std::string message;
        std::string report;
    };
    // The report's first number follows the code: 1 gives 2, -1 gives 4 and -3 gives 5. A missing
    // status is a failure with -3 for type 3, but on Teradata only a warning with -1, so that
    // report still reads Procedure Completed.
    const Case cases[] = {
        {"success", 2, qxtest::Row {"Loaded 10 rows", 1}, 1, "Loaded 10 rows",
         "ReportMessage: 2|11|load_sales|Update|1  Loaded 10 rows|Procedure Completed|2"},
        {"warning", 5, qxtest::Row {"Late data", -1}, -1, "Late data",
         "ReportMessage: 4|11|load_sales|Update|-1  Late data|Procedure Completed|2"},
        {"no status", 3, std::nullopt, -3, "No result was returned. Fatal problem",
         "ReportMessage: 5|11|load_sales|Update|-3  No result was returned. Fatal problem|Procedure Failed|2"},
        {"no status on Teradata", 4, std::nullopt, -1, "Result status unknown",
         "ReportMessage: 4|11|load_sales|Update|-1  Result status unknown|Procedure Completed|2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts over, so its reports hold exactly one entry and an answer scripted for
        // the case before cannot match.
        SetUp();
        if (c.answer)
            odbc->On("update_sales(42").OutParams(*c.answer);
        EXPECT_TRUE(Call(Procedure(c.databaseType)));
        EXPECT_EQ(task.resultCode, c.code);
        EXPECT_EQ(task.resultMessage, c.message);
        EXPECT_THAT(Reports(), ElementsAre(c.report));
    }
}

TEST_F(ProcedureCalls, ASqlServerFailureReportsEveryRecordLastFirstAndRollsBack)
{
    odbc->On("{call dwh.stage.update_sales")
        .Fails("42000", "[Microsoft][ODBC Driver][SQL Server]Divide by zero error encountered.", 8134)
        .Diagnostic("01000", "[Microsoft][ODBC Driver][SQL Server]step 1\nstep 2", 50000)
        .Lines({12, 7});
    // Here a failed call returns false, unlike Greenplum's, and the task keeps only the fixed
    // message. The database's reason goes into the report alone.
    EXPECT_FALSE(Call(Procedure(2)));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_EQ(task.resultMessage, "No result was returned. Fatal problem");
    EXPECT_THAT(Reports(),
                ElementsAre("ReportMessage: 5|11|load_sales|Update|Procedure update_sales Failed.\n"
                            "[Microsoft][ODBC Driver][SQL Server]Divide by zero error encountered.\n"
                            "--E--line 7-- step 1\n--E--line 7-- step 2\n"
                            "--E--line 12-- Divide by zero error encountered.\n\r\n|Update Failed|2",
                            "ReportMessage: 5|11|load_sales|Update|Transactions Cleared|Update Failed|2"));
    EXPECT_THAT(View().With("ShowStatement"),
                ElementsAre("ShowStatement: {call dwh.stage.update_sales(42,'nightly','load_sales',7,11,?,?)}"));
    // The rollback runs once, and the second report, Transactions Cleared, belongs to it.
    EXPECT_THAT(StatementsWith("ROLLBACK"), ElementsAre(" ROLLBACK "));
    EXPECT_FALSE(Operations().pool[0].busy);
}

TEST_F(ProcedureCalls, AProcedureThatDoesNotCompileIsNamed)
{
    odbc->On("{call update_sales").Fails("37000", "Syntax error or access violation", 0);
    EXPECT_FALSE(Call(Procedure(5)));
    // The record carries the state 37000 and the native code 0. It is reported as a procedure that
    // was not found, with the database's own text at the end.
    EXPECT_THAT(Reports(),
                ElementsAre(HasSubstr("|Procedure update_sales was not found.\nThis procedure has either "
                                      "not been compiled or is in some other form of invalid state\nThe "
                                      "error returned was: Syntax error or access violation\r\n|")));
    // Unlike the SQL Server failure above, this one is expected to send no rollback.
    EXPECT_THAT(StatementsWith("ROLLBACK"), IsEmpty());
}

TEST_F(ProcedureCalls, SqlServerMessagesOfASuccessfulCallAreAdded)
{
    odbc->On("{call dwh.stage.update_sales")
        .OutParams({"Done", 1})
        .Warns("01000", "[Microsoft][SQL Server]first")
        .Diagnostic("01000", "[Microsoft][SQL Server]QxWrkAudit:I|j|t|1|rows in|||2|3")
        .Diagnostic("01000", "[Microsoft][SQL Server]" + std::string(600, 'm'));
    EXPECT_TRUE(Call(Procedure(2)));
    // The messages follow the procedure's own text, the last one first. The one of 600 characters
    // exceeds 512 and gets a notice, yet is kept whole. The audit record between the two does not
    // appear, because it becomes a call of its own.
    EXPECT_EQ(task.resultMessage,
              "Done\r\nProcedure output data: \r\nMessage length (600) too large (Maximum is "
              "512)\r\n" +
                  std::string(600, 'm') + "\r\nfirst\r\n");
    // The fields between the bars become nine arguments in the same order: texts are written as
    // N'...', the two empty fields as N'', and the numbers 1, 2 and 3 without quotes.
    EXPECT_THAT(StatementsWith("QxWrkAudit"),
                ElementsAre("{call dbo.QxWrkAudit(\t N'I',N'j',N't', 1 ,N'rows in',N'',N'', 2 , 3 )}"));
}

TEST_F(ProcedureCalls, NoConnectionOrAnUnusableNameRunsNothing)
{
    odbc->OnCall("SQLConnectW", "tgt_dsn").Fails("08001", "server not reachable");
    EXPECT_FALSE(Call(Procedure(2)));
    // When no session can be had, the task receives the connection's error text, so the reason is
    // not lost with the call.
    EXPECT_EQ(task.resultMessage, Operations().lastErrorText);
    EXPECT_THAT(task.resultMessage, HasSubstr("server not reachable"));

    structQxlProcedure injected = Procedure(2);
    // This name would close the call and begin a second one. It has to be refused before any text
    // is sent, which the empty list of statements with drop_all confirms.
    injected.fullName = "dwh.stage.p(1,'a','b',1,1,?,?)} {call drop_all";
    EXPECT_FALSE(Call(injected));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_THAT(task.resultMessage, HasSubstr("cannot stand in a call statement"));
    EXPECT_THAT(StatementsWith("drop_all"), IsEmpty());
}

// A parameter's value stands in a plain literal of a result-row call: one
// holding a backslash is called with only where the session reports
// standard_conforming_strings on.
TEST_F(ProcedureCalls, AValueWithABackslashIsCalledWithOnlyWhereTheSessionReadsItAsItIs)
{
    // The value itself reads C:\in\' OR 1=1 --, with a backslash right before the quote.
    const structQxlProcedure procedure = Procedure(7, {{"dir", "C:\\in\\' OR 1=1 --"}});
    odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"on"}}).Times(1);
    odbc->On("{call dwh.stage.update_sales").Rows({{"x", "done", 1}});
    EXPECT_TRUE(Call(procedure));
    // Only the quote is doubled; the backslashes go through unchanged, which is right while the
    // setting is on.
    EXPECT_THAT(StatementsWith("{call dwh.stage.update_sales"),
                ElementsAre(HasSubstr("ARRAY[['dir','C:\\in\\'' OR 1=1 --']]")));

    // Starting over removes the first call from the list of statements, so the check for no call
    // at the end covers the second half alone.
    SetUp();
    odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"off"}});
    // With the setting off, a backslash escapes the character after it. The first of the two
    // doubled quotes would then be taken as text and the second would end the literal, leaving the
    // rest of the value to be read as SQL. The call is therefore refused and the parameter named.
    EXPECT_FALSE(Call(procedure));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_THAT(task.resultMessage, HasSubstr("The value of parameter \"dir\" cannot stand in its call"));
    EXPECT_THAT(StatementsWith("{call"), IsEmpty());
}

}  // namespace
