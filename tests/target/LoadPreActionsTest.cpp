// What is done to a load table before its load, over the scripted back
// end: the pre-action code, Teradata's held tables, the truncate and the
// pre-load SQL with their reports.

#include "tests/target/ScriptedTarget.h"

using namespace Quorix::Odbc;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Fixture for the steps RunPreLoadActions takes on the target. Tests that play several scenarios
// call SetUp again between them, because recorded statements and reports would otherwise carry
// over into the next exact comparison.
class LoadPreActions : public ScriptedTargetTest {
protected:
    // Scripts the connection and builds the object with the same database type, so that the two
    // agree. SetUp must have run first, since this adds to the current script.
    structQxlObject LoadTable(int32_t databaseType)
    {
        ScriptConnection(connection, "tgt_dsn", databaseType);
        structQxlObject object;
        object.objectKey = 801;
        object.objectType = 8;
        object.connectionKey = connection;
        object.targetDbType = databaseType;
        object.name = "load_sales";
        object.fullName = "stage.load_sales";
        object.referenceName = "stage.load_sales";
        object.terminator = ";";
        return object;
    }

    // The target statements, without the repository's reads and the
    // current schema its substitutions ask of the target.
    std::vector<std::string> TargetStatements() const
    {
        std::vector<std::string> found;
        // A statement is dropped when it holds one of three texts anywhere or starts with a brace;
        // the rest keep their order. A test whose own SQL contained dss_, for example, would lose
        // that statement from the list unnoticed.
        for (const auto& text : odbc->Statements())
            if (text.find("qx_") == std::string::npos && !text.starts_with("{") &&
                text.find("dss_") == std::string::npos && text.find("current_schema") == std::string::npos)
                found.push_back(text);
        return found;
    }

    std::vector<std::string> Reports() { return View().With("ReportMessage"); }
};

// Case counts as well as the letter: Truncate is read as T, whereas t, X and the empty code run
// nothing and still return true. B truncates before it runs the SQL.
TEST_F(LoadPreActions, TheCodesFirstLetterChoosesThePreActions)
{
    struct Case {
        const char* code;
        std::vector<std::string> statements;
    };
    const Case cases[] = {
        {"Truncate", {"TRUNCATE TABLE stage.load_sales ;"}},
        {"E", {"DELETE FROM stage.load_sales WHERE old = 1"}},
        {"B", {"TRUNCATE TABLE stage.load_sales ;", "DELETE FROM stage.load_sales WHERE old = 1"}},
        {"t", {}},
        {"X", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        structQxlTask task = linked->view.jobContext;
        // The SQL goes in with blanks at both ends and must reach the target without them. The
        // last argument is an option for the truncate; when it is empty, the blank before the
        // terminator stays.
        EXPECT_TRUE(Operations().RunPreLoadActions(LoadTable(7), task, c.code,
                                                   "  DELETE FROM stage.load_sales WHERE old = 1 ", ""));
        EXPECT_EQ(TargetStatements(), c.statements);
    }
    // This looks at the last case alone, the empty code, as SetUp renews the view for each one.
    EXPECT_THAT(Reports(), IsEmpty());

    SetUp();
    structQxlTask task = linked->view.jobContext;
    EXPECT_TRUE(Operations().RunPreLoadActions(LoadTable(7), task, "B", "DELETE FROM stage.load_sales", "CASCADE"));
    // The truncate gives one report. The SQL gives three: the statement, its status and a closing
    // line. All four start with 2, where the failures in the next test start with 5 and the held
    // table's report with 4.
    EXPECT_THAT(Reports(),
                ElementsAre("ReportMessage: 2|801|load_sales|Load|Truncated table stage.load_sales. \n|Truncated table "
                            "stage.load_sales. \n|2",
                            "ReportMessage: 2|801|load_sales|Update|DELETE FROM stage.load_sales|SQL Statement "
                            "completed.|2",
                            "ReportMessage: 2|801|load_sales|Update||Status: 1\n\r|2",
                            "ReportMessage: 2|801|load_sales|Load|Table stage.load_sales PreSQL Executed.\n|Table "
                            "stage.load_sales PreSQL Executed.\n|2"));
    // The audit log gets an entry for the SQL but none for the truncate.
    EXPECT_THAT(
        View().With("AuditLog"),
        ElementsAre("AuditLog: I|nightly|load_sales|42|Executed PreSQL DELETE FROM stage.load_sales.\n|||11|7"));
    EXPECT_THAT(TargetStatements(),
                ElementsAre("TRUNCATE TABLE stage.load_sales CASCADE;", "DELETE FROM stage.load_sales"));
}

TEST_F(LoadPreActions, FailuresSetTheTaskFailedAndAreReportedAsErrors)
{
    structQxlTask task = linked->view.jobContext;
    // SQL made of white space alone counts as no SQL. Code E has nothing else to do, so the call
    // fails instead of passing as an empty step.
    EXPECT_FALSE(Operations().RunPreLoadActions(LoadTable(7), task, "E", " \n ", ""));
    EXPECT_EQ(task.resultCode, -2);
    EXPECT_EQ(task.resultMessage, "No Pre-SQL exists for load table!\n");
    EXPECT_THAT(Reports(),
                ElementsAre("ReportMessage: 5|801|load_sales|Load|No Pre-SQL exists for load table!\n|No "
                            "Pre-SQL exists for load table!\n|2"));

    SetUp();
    // A new copy of the task, so that the -2 left by the call before cannot satisfy the next
    // check.
    task = linked->view.jobContext;
    odbc->On("DELETE FROM").Fails("42P01", "relation does not exist");
    EXPECT_FALSE(Operations().RunPreLoadActions(LoadTable(7), task, "E", "DELETE FROM stage.load_sales", ""));
    EXPECT_EQ(task.resultCode, -2);
    // The database's reason follows.
    const std::string failed = "Attempt to execute Pre-SQL for load table has failed!\nrelation does not exist\r\n";
    EXPECT_EQ(task.resultMessage, failed);
    EXPECT_EQ(Reports().back(), "ReportMessage: 5|801|load_sales|Load|" + failed + "|" + failed + "|2");

    SetUp();
    task = linked->view.jobContext;
    odbc->On("TRUNCATE TABLE").Fails("55006", "table is in use");
    EXPECT_FALSE(Operations().RunPreLoadActions(LoadTable(7), task, "B", "DELETE FROM stage.load_sales", ""));
    EXPECT_EQ(task.resultCode, -2);
    // Unlike the message for failed SQL above, this one leaves out the database's reason. The
    // statements checked next show that B stops here and does not send its SQL.
    EXPECT_EQ(task.resultMessage, "Table Truncate Failed.\n");
    EXPECT_THAT(TargetStatements(), ElementsAre("TRUNCATE TABLE stage.load_sales ;"));
}

TEST_F(LoadPreActions, ATeradataTableALoadHoldsIsNotTruncated)
{
    // The probe reads one row before the truncate. When it fails with this error the truncate is
    // skipped, yet the call returns true and the task's result code stays as it was; a report
    // tells the user to restart.
    odbc->On("SELECT TOP 1 1 FROM stage.load_sales;").Fails("HY000", "Table is being loaded", -2652);
    structQxlTask task = linked->view.jobContext;
    EXPECT_TRUE(Operations().RunPreLoadActions(LoadTable(4), task, "T", "", ""));
    EXPECT_THAT(TargetStatements(), ElementsAre("SELECT TOP 1 1 FROM stage.load_sales;"));
    EXPECT_EQ(task.resultCode, linked->view.jobContext.resultCode);
    EXPECT_THAT(Reports(),
                ElementsAre("ReportMessage: 4|801|load_sales|Load|Truncate was not completed as table "
                            "stage.load_sales is being loaded. Do restart.\n|Truncate was not completed as "
                            "table stage.load_sales is being loaded. Do restart.\n|2"));
    // The pooled connection has to be given back although the probe on it failed.
    EXPECT_FALSE(Operations().pool[0].busy);

    // Any other failure of the probe lets the truncate go on.
    SetUp();
    odbc->On("SELECT TOP 1 1").Fails("42S02", "Object does not exist", -3807);
    task = linked->view.jobContext;
    EXPECT_TRUE(Operations().RunPreLoadActions(LoadTable(4), task, "T", "", ""));
    // For this database type the truncate is written as DELETE with ALL, not as TRUNCATE TABLE.
    EXPECT_THAT(TargetStatements(),
                ElementsAre("SELECT TOP 1 1 FROM stage.load_sales;", "DELETE FROM stage.load_sales ALL;"));

    // Elsewhere no probe runs.
    SetUp();
    EXPECT_FALSE(Operations().IsTableLoaded(LoadTable(2)));
    EXPECT_THAT(odbc->Statements(), IsEmpty());
}

}  // namespace
