// SQL blocks: cutting at the separator, and running statement by statement
// with their messages, rows, row counts and failures, over the scripted back
// end.

#include "common/DatabaseTypes.h"
#include "target/SqlBlockText.h"
#include "tests/target/ScriptedTarget.h"

#include <algorithm>
#include <functional>

using namespace Quorix::Odbc;
using Quorix::TargetAccess::CutAtSeparator;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

namespace {

// The statements of a block as texts, cut as the database reads the block.
std::vector<std::string> Cut(const std::string& block, const std::string& separator, int32_t type = 7)
{
    // The whole block goes in as one part whose run text and original text are the same and which
    // names no parameter, so these cases test the cutting alone. The session is taken to report
    // standard strings on, which keeps a backslash in a plain literal an ordinary character.
    std::vector<std::string> statements;
    for (const auto& parts :
         CutAtSeparator({{block, block, std::nullopt}}, separator, {type, [] { return StandardStrings::On; }}))
        statements.push_back(OriginalText(parts));
    return statements;
}

// A separator ends a statement only where the database would read code. Each case hides one inside
// a literal, comment or quoted name and puts a real one after it, so a cutter that loses track of
// where the construct ends gives the wrong number of statements or the wrong texts.
TEST(SqlBlockText, StatementsAreCutOnlyInCode)
{
    struct Case {
        const char* name;
        std::string block;
        std::vector<std::string> statements;
        int32_t type = 7;
    };
    // Several cases carry a second trap. The apostrophe in "it's" must not open a literal, because
    // it stands in a comment. In E'\'<EOS>' the backslash escapes the second quote, so the literal
    // ends only at the third. The lone quote between the $f$ marks is plain text. Brackets quote a
    // name on SQL Server, hence type 2 for that case. Two separators in a row leave an empty
    // statement here; dropping it is left to the code that runs the block.
    const Case cases[] = {
        {"separator in a literal",
         "INSERT INTO t VALUES ('a<EOS>b')<EOS>DELETE FROM t",
         {"INSERT INTO t VALUES ('a<EOS>b')", "DELETE FROM t"}},
        {"literal over two lines", "SELECT 'it\n<EOS>'<EOS>SELECT 2", {"SELECT 'it\n<EOS>'", "SELECT 2"}},
        {"separator in a line comment",
         "SELECT 1 -- it's <EOS> here\n<EOS>SELECT 2",
         {"SELECT 1 -- it's <EOS> here\n", "SELECT 2"}},
        {"separator in a block comment", "SELECT /* <EOS> */ 1<EOS>SELECT 2", {"SELECT /* <EOS> */ 1", "SELECT 2"}},
        {"separator in an escape literal", "SELECT E'\\'<EOS>'<EOS>SELECT 2", {"SELECT E'\\'<EOS>'", "SELECT 2"}},
        {"separator in a dollar quote", "SELECT $f$ '<EOS> $f$<EOS>SELECT 2", {"SELECT $f$ '<EOS> $f$", "SELECT 2"}},
        {"separator in a bracket name on SQL Server",
         "SELECT [a<EOS>b]<EOS>SELECT 2",
         {"SELECT [a<EOS>b]", "SELECT 2"},
         2},
        {"two separators in a row", "A<EOS><EOS>B", {"A", "", "B"}},
        {"blanks kept before a separator, trimmed at the end", " A <EOS> B \n\n", {" A ", " B"}},
        {"empty", "", {}},
        {"blanks only", "  \n ", {}},
        {"separator is case-sensitive", "A<eos>B", {"A<eos>B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Cut(c.block, "<EOS>", c.type), c.statements);
    }
    // The separator is the caller's choice, and an empty one falls back to <EOS> instead of
    // leaving the block uncut.
    EXPECT_EQ(Cut("A;B", ";"), (std::vector<std::string> {"A", "B"}));
    EXPECT_EQ(Cut("A<EOS>B", ""), (std::vector<std::string> {"A", "B"}));
}

// A value is never read for a separator: the block is cut before the values
// go in, and each statement keeps its tokens' parts.
TEST(SqlBlockText, ValuesAreCutWithTheirStatement)
{
    // Each part holds the text to run, the text as written, and the parameter it came from, if
    // any. Both values carry a separator, and the first also has quotes that would close the
    // literal around it if they were read as code. The only separator that counts is in the last
    // part, after the newline that ends the line comment.
    const std::vector<TextPart> block {{"SELECT '", "SELECT '", std::nullopt},
                                       {"x' <EOS> '", "$Pv$", "v"},
                                       {"' -- ", "' -- ", std::nullopt},
                                       {"<EOS> DELETE FROM t", "$Pc$", "c"},
                                       {"\n<EOS>SELECT 2", "\n<EOS>SELECT 2", std::nullopt}};
    const auto statements = CutAtSeparator(block, "<EOS>", {7, [] { return StandardStrings::On; }});
    ASSERT_EQ(statements.size(), 2u);
    // The original text shows the tokens and not their values, which proves that both values
    // stayed with the first statement. The newline before the separator belongs to that statement
    // too.
    EXPECT_EQ(OriginalText(statements[0]), "SELECT '$Pv$' -- $Pc$\n");
    EXPECT_EQ(OriginalText(statements[1]), "SELECT 2");
}

// What a block runs is read with the job's own values in it, across its
// statements: a job's own value that runs a text joined at run time holds a
// value from outside in another statement to one plain word; one that runs
// a constant text leaves it data.
TEST(SqlBlockText, TheBlocksRunsAreReadWithTheJobsOwnValues)
{
    using Quorix::TargetAccess::RunsOfStatements;
    using Quorix::TargetAccess::Written;
    const StatementDatabase database {DatabaseType::SqlServer, [] { return StandardStrings::NotReported; }};
    const std::vector<TextPart> insert {
        {"INSERT INTO dbo.load_log (note) VALUES (N'", "INSERT INTO dbo.load_log (note) VALUES (N'", std::nullopt},
        {"North America", "$Pnote$", "note", ValueOrigin::Outside},
        {"')", "')", std::nullopt}};
    // The runner and the insert are read together as one block, but only the insert is written
    // out. Whatever changes between the two calls below therefore comes from the runner in the
    // other statement.
    const auto run = [&](const std::string& runner) {
        const std::vector<TextPart> first {{runner, "$Prunner$", "runner", ValueOrigin::Job}};
        return Written(insert, database, RunsOfStatements({&first, &insert}, database)).text;
    };
    // "North America" is two words, so it tells the two rules apart: as data in a literal it may
    // stand, but under the one-plain-word rule it is refused. The constant text in EXEC leaves it
    // data, while the text joined with @t brings in the stricter rule.
    EXPECT_EQ(run("EXEC('TRUNCATE TABLE stage.sales')"), "INSERT INTO dbo.load_log (note) VALUES (N'North America')");
    EXPECT_THROW(run("EXEC('TRUNCATE TABLE stage.' + @t)"), SubstitutedValueRefused);
    // A block whose values are all the job's own is not read for runs.
    const std::vector<TextPart> own {{"x", "$Pa$", "a", ValueOrigin::Job}};
    // With no value from outside there is nothing to hold back, so the result is empty and not a
    // reading that found no runs.
    EXPECT_FALSE(RunsOfStatements({&own}, database));
}

// A value from outside may be a whole path only inside the folders of the
// load table that read it, which the block's writer is given.
TEST(SqlBlockText, AWholePathFromOutsideStandsInTheFoldersGiven)
{
    using Quorix::TargetAccess::Written;
    const StatementDatabase database {DatabaseType::Db2, [] { return StandardStrings::NotReported; }};
    const std::string start = "CALL SYSPROC.ADMIN_CMD('LOAD FROM ";
    const std::string end = " OF DEL INSERT INTO stage.sales')";
    // The path stands inside a literal that is itself a command, between fixed text on both sides.
    // No runs are passed, so the outcome depends only on the file and the folders.
    const auto load = [&](const std::string& file, const OutsideValueFolders& folders) {
        const std::vector<TextPart> statement {{start, start, std::nullopt},
                                               {file, "$PSALES_1$", "SALES_1", ValueOrigin::Outside},
                                               {end, end, std::nullopt}};
        return Written(statement, database, std::nullopt, folders).text;
    };
    const OutsideValueFolders inbox = [](std::string_view) { return std::vector<std::string> {"/data/in"}; };
    EXPECT_EQ(load("/data/in/sales_2024-01-31.v2.csv", inbox), start + "/data/in/sales_2024-01-31.v2.csv" + end);
    // The same path that passed above is refused once no folders are given: without them, no whole
    // path from outside is accepted.
    EXPECT_THROW(load("/data/in/sales_2024-01-31.v2.csv", {}), SubstitutedValueRefused);
    // This path begins with the allowed folder's name but climbs out of it to /etc/passwd, so
    // comparing the beginning of the text is not enough.
    EXPECT_THROW(load("/data/in/../../etc/passwd", inbox), SubstitutedValueRefused);
}

// Fixture for running whole blocks against connection 12. Tests that go through several scenarios
// call SetUp again between them, which builds new operations with a new view and takes a new task
// from it. The object is only partly reset: fields that SetUp doesn't assign, such as targetDbType
// and exists, keep the values of the scenario before.
class SqlBlocks : public ScriptedTargetTest {
protected:
    void SetUp() override
    {
        ScriptedTargetTest::SetUp();
        ScriptConnection(12, "tgt_dsn", 7);
        object.objectKey = 99;
        object.connectionKey = 12;
        object.name = "fact_sales";
        object.typeName = "Fact Table";
        object.schema = "dwh";
        object.fullName = "dwh.fact_sales";
        task = linked->view.jobContext;
    }

    // The parameter hides the member of the same name. The member is used only by tests whose
    // steps run later and read the block from the fixture.
    bool Run(const std::string& block, bool quiet = false)
    {
        return Operations().ExecuteSql(object, block, task, quiet);
    }

    // The target statements run (the repository's reads left out).
    std::vector<std::string> TargetStatements() const
    {
        // Repository reads are recognised by their table names alone, so a target statement in a
        // test must not contain "qx_" or "dss_parameter", or it would vanish from the result.
        std::vector<std::string> found;
        for (const auto& text : odbc->Statements())
            if (text.find("qx_") == std::string::npos && text.find("dss_parameter") == std::string::npos)
                found.push_back(text);
        return found;
    }

    std::vector<std::string> Reports() const { return linked->view.With("ReportMessage"); }

    structQxlObject object;
    structQxlTask task;
    std::string block;
};

// A statement is reported once with its text and once with its outcome, where the text field is
// empty. Tests that index into the reports rely on these pairs.
TEST_F(SqlBlocks, EachStatementRunsAndIsReportedTwice)
{
    odbc->On("UPDATE fact_sales").RowCount(5);
    // The first row leads with a status: 1 is taken as the code and only the rest goes into the
    // message. The second row has no status and is appended directly, which gives "Loaded 10 rowsa
    // line".
    odbc->On("SELECT status").Rows({{"1,Loaded 10 rows"}, {"a line"}});
    EXPECT_TRUE(Run("UPDATE fact_sales SET x = 1<EOS>\n  SELECT status FROM load_log  "));
    // The cutter keeps the newline and blanks that lead the second piece; they are dropped before
    // the statement is sent.
    EXPECT_THAT(TargetStatements(), ElementsAre("UPDATE fact_sales SET x = 1", "SELECT status FROM load_log"));
    EXPECT_EQ(task.resultCode, 1);
    // The task keeps the message of the last statement only. The 5 affected rows of the update are
    // found in its report and nowhere in the task's result.
    EXPECT_EQ(task.resultMessage, "SQL Statement Completed\r\nLoaded 10 rowsa line\r\n");
    EXPECT_THAT(Reports(),
                ElementsAre("ReportMessage: 2|99|fact_sales|Update|UPDATE fact_sales SET x = 1|SQL Statement "
                            "completed.|2",
                            "ReportMessage: 2|99|fact_sales|Update||Status: 1\n\rSQL Statement Completed\r\n5 rows "
                            "affected\r\n|2",
                            "ReportMessage: 2|99|fact_sales|Update|SELECT status FROM load_log|SQL Statement "
                            "completed.|2",
                            "ReportMessage: 2|99|fact_sales|Update||Status: 1\n\rSQL Statement Completed\r\nLoaded "
                            "10 rowsa line\r\n|2"));
    EXPECT_THAT(View().With("BeginProgress: Executing"),
                ElementsAre("BeginProgress: Executing fact_sales statement 1 ...|0",
                            "BeginProgress: Executing fact_sales statement 2 ...|0"));
    EXPECT_EQ(Operations().lastStatement, "SELECT status FROM load_log");
    // The output keeps what it held and gains what the block leaves: the
    // last statement.
    EXPECT_EQ(Operations().outputText, "SELECT status FROM load_log{QX_EOS}");
}

TEST_F(SqlBlocks, ARowLeadingWithAStatusDecidesTheStatement)
{
    // The text before the comma is read as a number after any leading blanks, so " -2" is -2, and
    // "x", which has no digits, counts as 0. Of these values only -1 lets the block go on; -2 and
    // 0 end it as failed although the database raised no error. The report's leading number
    // follows: 4 for the warning, 5 for a failure.
    struct Case {
        const char* row;
        bool result;
        int32_t code;
        const char* title;
    };
    // A warning lets the block go on; the code then tells of the last
    // statement.
    for (const Case c : {Case {"-1,late rows", true, 1, "4|99|fact_sales|Update|SELECT s|SQL Statement completed."},
                         Case {" -2,bad rows", false, -2, "5|99|fact_sales|Update|SELECT s|SQL Statement FAILED."},
                         Case {"0,nothing", false, 0, "5|99|fact_sales|Update|SELECT s|SQL Statement FAILED."},
                         Case {"x,no digits", false, 0, "5|99|fact_sales|Update|SELECT s|SQL Statement FAILED."}}) {
        SCOPED_TRACE(c.row);
        SetUp();
        odbc->On("SELECT s").Rows({{c.row}});
        EXPECT_EQ(Run("SELECT s<EOS>SELECT never"), c.result);
        EXPECT_EQ(task.resultCode, c.code);
        EXPECT_THAT(Reports().front(), HasSubstr(c.title));
        // Whether "SELECT never" was sent shows if the block stopped, independently of the code it
        // returned.
        EXPECT_EQ(TargetStatements().size(), c.result ? 2u : 1u);
    }
}

TEST_F(SqlBlocks, AFailedStatementEndsTheBlockWithItsDiagnostics)
{
    // Text already in the output, with no separator at its end, shows that one is added before the
    // block's remaining statements are appended.
    Operations().AppendOutput("CREATE TABLE fact_sales (x int);");
    odbc->On("INSERT INTO fact_sales").Fails("23505", "duplicate key").Diagnostic("01000", "statement aborted");
    EXPECT_FALSE(Run("DELETE FROM fact_sales<EOS>INSERT INTO fact_sales VALUES (1)<EOS>DROP TABLE x<EOS>SELECT 1"));
    EXPECT_THAT(TargetStatements(), ElementsAre("DELETE FROM fact_sales", "INSERT INTO fact_sales VALUES (1)"));
    EXPECT_EQ(task.resultCode, -3);
    // The additional diagnostic comes before the error itself, yet the SQLSTATE kept is the
    // error's 23505 and not the 01000 of the diagnostic.
    const std::string message = "Attempt to execute SQL statement has failed!\nstatement aborted\r\nduplicate key\r\n";
    EXPECT_EQ(task.resultMessage, message);
    EXPECT_EQ(Operations().lastErrorText, message);
    EXPECT_EQ(Operations().sqlState, "23505");
    EXPECT_THAT(Reports().back(), "ReportMessage: 5|99|fact_sales|Update||Status: -3\n\rSQL Statement FAILED.|2");
    // What the output held stays; the statements not run follow it.
    EXPECT_EQ(Operations().outputText, "CREATE TABLE fact_sales (x int);{QX_EOS}DROP TABLE x{QX_EOS}SELECT 1{QX_EOS}");
    // A failure must still give the pool entry back, or the connection would stay taken for later
    // operations.
    EXPECT_FALSE(Operations().pool[0].busy);
}

TEST_F(SqlBlocks, InformationalMessagesAndLogLinesOfAStatement)
{
    // Three kinds of message come from one statement: an ordinary notice, whose trailing blanks
    // are trimmed; one marked QxWrkAudit, which becomes a log call; and one of 520 characters,
    // which is over the limit.
    odbc->On("CALL load")
        .Warns("01000", "NOTICE: 3 rows loaded   ")
        .Diagnostic("01000", "QxWrkAudit:I|j|t|1|from the target|||2|3")
        .Diagnostic("01000", std::string(520, 'n'));
    EXPECT_TRUE(Run("CALL load()"));
    // The long message is cut to 511 characters, after a line giving its full length. The
    // QxWrkAudit message is absent, since it goes to the log and not into the task's result.
    EXPECT_EQ(task.resultMessage,
              "Statement Completed with output:\r\n\r\nStatement output data:\r\nNOTICE: 3 rows "
              "loaded\r\nMessage length (520) too large (Maximum is 512)\r\n" +
                  std::string(511, 'n') + "\r\n0 rows affected\r\n");
    // The fields between the bars become the call's arguments in order: texts as N'' literals,
    // empty ones included, and the numbers 1, 2 and 3 unquoted.
    EXPECT_THAT(StatementsWith("QxWrkAudit"),
                ElementsAre("{call dbo.QxWrkAudit(\t N'I',N'j',N't', 1 ,N'from the target',N'',N'', 2 , 3 )}"));
}

TEST_F(SqlBlocks, EmptyAndBlankStatements)
{
    // A block made only of separators and blanks does cut into pieces, but none can be run, so it
    // ends like an empty one: a failure with code -2 and a single report, not a silent success.
    for (const char* block : {"", "   \n  ", "<EOS>  <EOS>"}) {
        SCOPED_TRACE(block);
        SetUp();
        EXPECT_FALSE(Run(block));
        EXPECT_EQ(task.resultCode, -2);
        EXPECT_EQ(task.resultMessage, "SQL Block not found or empty. No action");
        EXPECT_THAT(Reports(),
                    ElementsAre("ReportMessage: 5|99|fact_sales|Update|SQL Block not found or empty. No "
                                "action|SQL Statement Failed|2"));
        EXPECT_THAT(TargetStatements(), IsEmpty());
    }

    // Blank pieces between statements are neither run nor counted.
    SetUp();
    EXPECT_TRUE(Run("SELECT 1<EOS><EOS>   <EOS>SELECT 2"));
    EXPECT_THAT(TargetStatements(), ElementsAre("SELECT 1", "SELECT 2"));
    // SELECT 2 is the fourth piece of the block but is shown as statement 2, because the number
    // counts the statements run.
    EXPECT_THAT(View().With("BeginProgress: Executing"),
                ElementsAre(HasSubstr("statement 1"), HasSubstr("statement 2")));
}

TEST_F(SqlBlocks, QuietStatementsCollectNoOutputButAreReported)
{
    // Without quiet, a row leading with 0 fails the statement. Quiet leaves the rows unread, so
    // the same row can't decide anything and the block succeeds with code 1.
    odbc->On("SELECT s").Rows({{"0,bad"}});
    EXPECT_TRUE(Run("UPDATE t SET x = 1<EOS>SELECT s", true));
    EXPECT_EQ(task.resultMessage, "");
    EXPECT_EQ(task.resultCode, 1);
    EXPECT_EQ(Reports().size(), 4u);
}

TEST_F(SqlBlocks, WithoutAConnectionTheBlockFailsWithTheReason)
{
    odbc->OnCall("SQLConnectW", "tgt_dsn").Fails("08001", "server not reachable");
    EXPECT_FALSE(Run("SELECT 1"));
    EXPECT_EQ(task.resultCode, -3);
    EXPECT_THAT(task.resultMessage, HasSubstr("ODBC Tgt Connection failed."));
    EXPECT_THAT(TargetStatements(), IsEmpty());
}

TEST_F(SqlBlocks, ASessionLostInABlockIsReplacedForTheNextOne)
{
    // The failure is scripted for one use, so the same statement succeeds on the second run, and
    // only the state of the pool decides whether a new connection is made.
    odbc->On("SELECT 1").Fails("57P01", "terminating connection due to administrator command").Times(1);
    EXPECT_FALSE(Run("SELECT 1", true));
    // The key -1 marks the entry as holding no connection. If it still held 12, the next block
    // would be handed the dead session; instead the trace below shows a second connect.
    EXPECT_EQ(Operations().pool[0].connectionKey, -1);
    EXPECT_TRUE(Run("SELECT 1"));
    EXPECT_THAT(TraceWith("SQLConnectW"), ElementsAre("SQLConnectW tgt_dsn tgt_user", "SQLConnectW tgt_dsn tgt_user"));
}

TEST_F(SqlBlocks, ParameterValuesRunButNeverReachTheLog)
{
    // The value holds both an apostrophe and a separator. It must reach the database as one
    // literal with the apostrophe doubled, and its <EOS> must not cut the statement.
    odbc->On("FROM dbo.dss_parameter WHERE UPPER(LTRIM(RTRIM(dss_parameter_name))) = UPPER(LTRIM(RTRIM('pwd')))")
        .Rows({{"s3cr'et<EOS>"}});
    odbc->On("ALTER USER").Fails("42000", "bad password");
    EXPECT_FALSE(Run("SELECT 1<EOS>ALTER USER loader PASSWORD '$Ppwd$'<EOS>SELECT 2"));
    EXPECT_THAT(TargetStatements(), ElementsAre("SELECT 1", "ALTER USER loader PASSWORD 's3cr''et<EOS>'"));
    // The statement fails on purpose, as error paths show the most text. Reports, progress and
    // error lines are all searched for the start of the value.
    for (const auto& event : View().events)
        EXPECT_THAT(event, Not(HasSubstr("s3cr")));
    // The first statement takes reports 0 and 1, so index 2 is the one that carries the text of
    // ALTER USER.
    EXPECT_THAT(Reports()[2], HasSubstr("|ALTER USER loader PASSWORD '$Ppwd$'|"));
    EXPECT_EQ(Operations().lastStatement, "ALTER USER loader PASSWORD '$Ppwd$'");
    EXPECT_EQ(Operations().outputText, "SELECT 2{QX_EOS}");
}

// A value refused anywhere in a block fails it before its first statement
// runs, whoever runs the block: the failure text is its runner's own and
// carries the refusal's reason; the statements stay in the output text.
TEST_F(SqlBlocks, ARefusedValueFailsTheBlockBeforeItsFirstStatementRuns)
{
    const std::string reason = "The value of parameter \"batch\" was read from a trigger file and cannot stand "
                               "unquoted in the statement where a "
                               "value stands";
    struct Case {
        const char* name;
        int32_t databaseType;
        std::string block;
        // Runs the block; the failure text of what ran it.
        std::function<std::string()> run;
    };
    // The refused value always stands in the second statement, so a first statement that ran would
    // show that the values were checked too late. The steps read the fixture's block and task when
    // they are called, after the loop has set them.
    const Case cases[] = {
        {"an SQL block on SQL Server", 2,
         "DELETE FROM fact WHERE load_id = 7<EOS>INSERT INTO fact SELECT id FROM stage WHERE batch = $Pbatch$",
         [this] {
             EXPECT_FALSE(Run(block));
             EXPECT_EQ(task.resultCode, -3);
             // The report names the statement that holds the refused value, not the first one, and
             // shows its token in place of the value.
             EXPECT_THAT(Reports(),
                         ElementsAre("ReportMessage: 5|99|fact_sales|Update|INSERT INTO fact SELECT id FROM stage "
                                     "WHERE batch = $Pbatch$|SQL Statement FAILED.|2",
                                     "ReportMessage: 5|99|fact_sales|Update||Status: -3\n\rSQL Statement FAILED.|2"));
             EXPECT_EQ(Operations().outputText,
                       "DELETE FROM fact WHERE load_id = 7{QX_EOS}INSERT INTO fact "
                       "SELECT id FROM stage WHERE batch = $Pbatch${QX_EOS}");
             return task.resultMessage;
         }},
        {"pre-load SQL on Greenplum", 7,
         "DELETE FROM fact WHERE load_id = 7<EOS>INSERT INTO fact SELECT id FROM stage WHERE batch = $Pbatch$",
         [this] {
             EXPECT_FALSE(Operations().RunPreLoadActions(object, task, "E", block, ""));
             // The same refusal gives -2 here and -3 for a plain SQL block: each runner keeps its
             // own failure code.
             EXPECT_EQ(task.resultCode, -2);
             return task.resultMessage;
         }},
        {"custom DDL on Oracle", 5,
         "CREATE TABLE $OBJECT$ (id NUMBER(10))<EOS>INSERT INTO $OBJECT$ SELECT id FROM stage WHERE batch = "
         "$Pbatch$",
         [this] {
             // Custom DDL is not passed in but read from the object's attribute rows, so the block
             // is scripted there for object 99.
             odbc->On("qx_table_attributes WHERE ta_obj_key = 99 AND ta_type = 'D'")
                 .Rows({{block, qxtest::Null, qxtest::Null, qxtest::Null, qxtest::Null}});
             odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {0}}});
             EXPECT_FALSE(Operations().CreateTable(object, true, false, false, false, true, false));
             EXPECT_EQ(object.exists, 0);
             EXPECT_THAT(View().With("ErrorLog"), ElementsAre(HasSubstr("|" + Operations().lastErrorText + "|")));
             return Operations().lastErrorText;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp scripts the connection as type 7 and leaves the object's targetDbType alone, so
        // both are set to the case's type afterwards.
        SetUp();
        ScriptConnection(12, "tgt_dsn", c.databaseType);
        object.targetDbType = c.databaseType;
        block = c.block;
        odbc->On("UPPER(LTRIM(RTRIM('batch')))").Rows({{"0 OR 1=1"}});
        // A refusal is an exception where a statement is written, but a runner must turn it into
        // its own failure result and let nothing escape.
        std::string failure;
        EXPECT_NO_THROW(failure = c.run());
        EXPECT_THAT(failure, HasSubstr(reason));
        EXPECT_THAT(Operations().lastErrorText, StartsWith(reason));
        // Only statements that begin with a changing verb are ruled out; a runner may still read
        // from the target before it fails.
        EXPECT_THAT(TargetStatements(), Not(testing::Contains(testing::ContainsRegex("^(DELETE|CREATE|INSERT)"))));
        EXPECT_THAT(failure, Not(HasSubstr("0 OR 1")));
    }
}

// A backslash in a value asks the target's session how its plain literals
// read one: standard_conforming_strings on keeps the value as it is; a
// session that reports it off refuses the value before the block runs; a
// statement of the block that changes it refuses the value right before the
// statement that holds it.
TEST_F(SqlBlocks, ABackslashInAValueFollowsWhatTheSessionReportsBeforeItsStatement)
{
    object.targetDbType = 7;
    // The value ends in a backslash. If the session treated it as an escape, it would swallow the
    // closing quote and the literal would run on into the rest of the statement.
    odbc->On("UPPER(LTRIM(RTRIM('dir')))").Rows({{"C:\\in\\"}});
    odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"on"}});
    EXPECT_TRUE(Run("INSERT INTO t VALUES ('$Pdir$')<EOS>INSERT INTO u VALUES ('$Pdir$')"));
    const std::vector<std::string> statements = TargetStatements();
    // The setting is asked for twice in one block, because a statement that has run in between may
    // have changed it and an earlier answer can't be relied on.
    EXPECT_EQ(std::count(statements.begin(), statements.end(), "SELECT current_setting('standard_conforming_strings')"),
              2);
    EXPECT_THAT(statements,
                testing::IsSupersetOf({"INSERT INTO t VALUES ('C:\\in\\')", "INSERT INTO u VALUES ('C:\\in\\')"}));
    // There is only one connect, so the setting is read in the session that runs the block.
    // Another session could report a different value, as SET changes only its own.
    EXPECT_THAT(TraceWith("SQLConnectW"), ElementsAre("SQLConnectW tgt_dsn tgt_user"));

    SetUp();
    object.targetDbType = 7;
    odbc->On("UPPER(LTRIM(RTRIM('dir')))").Rows({{"C:\\in\\"}});
    odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"off"}});
    EXPECT_FALSE(Run("SELECT 1<EOS>INSERT INTO t VALUES ('$Pdir$')"));
    EXPECT_THAT(task.resultMessage, HasSubstr("its session reports standard_conforming_strings off"));
    // SELECT 1 holds no value and would be harmless, yet it isn't sent either: the refusal comes
    // before the whole block.
    EXPECT_THAT(TargetStatements(), ElementsAre("SELECT current_setting('standard_conforming_strings')"));

    SetUp();
    object.targetDbType = 7;
    odbc->On("UPPER(LTRIM(RTRIM('dir')))").Rows({{"C:\\in\\"}});
    // The first answer is "on" and later ones are "off", as if the block's own SET had taken
    // effect between the two readings.
    odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"on"}}).Times(1);
    odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"off"}});
    EXPECT_FALSE(Run("SET standard_conforming_strings = off<EOS>INSERT INTO t VALUES ('$Pdir$')<EOS>SELECT 2"));
    EXPECT_THAT(task.resultMessage, HasSubstr("its session reports standard_conforming_strings off"));
    EXPECT_THAT(TargetStatements(), Not(testing::Contains(HasSubstr("INSERT"))));
    EXPECT_THAT(TargetStatements(), testing::Contains("SET standard_conforming_strings = off"));
    // The refused INSERT was never sent, so it stays in the output with the statement after it,
    // whereas a statement that the database itself rejects is left out. The SET has already run
    // and is gone from the output.
    EXPECT_EQ(Operations().outputText, "INSERT INTO t VALUES ('$Pdir$'){QX_EOS}SELECT 2{QX_EOS}");
}

}  // namespace
