// Statistics and object comments on targets over the scripted back end.

#include "target/sql/CommentSql.h"
#include "tests/target/ScriptedTarget.h"
#include "tests/target/StubDelegatedServices.h"

using namespace Quorix::Odbc;
using Quorix::TargetAccess::CommentStatement;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

// These tests drive the statistics and comment operations of a target without a real database. A
// test scripts replies keyed by statement text, builds an object with Table(), calls Operations()
// and then compares the returned message, the written output and the statements that were sent.
// TargetStatements() and Output() separate the two outcomes the tests tell apart: a statement that
// ran and a statement that was only written out. Table() also scripts the connection, so a test
// that calls SetUp() again in its body needs a new Table() call after it. The CommentSql test
// stands apart and checks the text builder alone.
class TargetStatistics : public ScriptedTargetTest {
protected:
    // Tests also call this in mid-body to begin a new case, so it has to be repeatable. Install()
    // drops the recorded requests and puts the default answers back each time.
    void SetUp() override
    {
        ScriptedTargetTest::SetUp();
        services.Install();
    }

    structQxlObject Table(int32_t databaseType, int32_t objectType = 5)
    {
        ScriptConnection(connection, "tgt_dsn", databaseType);
        structQxlObject object;
        object.objectKey = 501;
        object.objectType = objectType;
        object.connectionKey = connection;
        object.targetDbType = databaseType;
        // Only type 18 gets another type name. An object of type 1 or 10 is still called "Fact
        // Table", which is why the refusal of a procedure below starts with those words.
        object.typeName = objectType == 18 ? "View" : "Fact Table";
        object.name = "fact_sales";
        object.schema = "dwh";
        object.fullName = "warehouse.dwh.fact_sales";
        object.referenceName = "dwh.fact_sales";
        object.terminator = databaseType == 5 ? "" : ";";
        return object;
    }

    std::vector<std::string> Output()
    {
        std::vector<std::string> pieces;
        // TakeNextOutput() sets the flag for the following round, but the first round needs its
        // own test so that empty output yields an empty list. Reading consumes the text: a bare
        // Output() call in a test discards earlier lines so that the next check sees new ones
        // only.
        bool more = !Operations().outputText.empty();
        while (more) {
            std::string piece;
            Operations().TakeNextOutput(more, piece);
            pieces.push_back(piece);
        }
        return pieces;
    }

    // Keeps what was meant for the target by dropping repository reads, call escapes that start
    // with "{" and the existence count. The choice is made on the text alone, so other queries,
    // such as one for a session setting, stay in the list.
    std::vector<std::string> TargetStatements() const
    {
        std::vector<std::string> found;
        for (const auto& text : odbc->Statements())
            if (text.find("qx_") == std::string::npos && text.find("dss_parameter") == std::string::npos &&
                !text.starts_with("{") && !text.starts_with("SELECT COUNT(1)"))
                found.push_back(text);
        return found;
    }

    // Its destructor resets both makers, whose lambdas hold a pointer to this object, so later
    // tests cannot reach a destroyed stub.
    qxtest::StubDelegatedServices services;
};

TEST_F(TargetStatistics, ActionsThatCannotApplyAreRefusedWithoutRunningAnything)
{
    struct Case {
        const char* name;
        int32_t databaseType;
        int32_t objectType;
        int action;
        // The scripted answer to the existence count: 0 makes the table absent. The other rows use
        // 1, so their refusal cannot come from a missing table.
        int count;
        const char* message;
    };
    const Case cases[] = {
        {"Hive", 8, 5, 13, 1, "Statistics are not supported for the database type Hive"},
        {"a procedure", 7, 1, 11, 1, "Fact Table warehouse.dwh.fact_sales cannot have Analyze."},
        {"an absent table", 7, 5, 14, 0, "Fact Table warehouse.dwh.fact_sales does not exist."},
        {"no sampling on Greenplum", 7, 5, 12, 1,
         "Quick Statistics/Analyze (Sampling) not available for Greenplum Tables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every row afresh, so that statements or error text of the row before cannot
        // influence the checks.
        SetUp();
        odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {c.count}}});
        structQxlObject table = Table(c.databaseType, c.objectType);
        std::string message;
        EXPECT_FALSE(Operations().RunStatistics(table, c.action, true, message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Operations().lastErrorText, c.message);
        EXPECT_THAT(TargetStatements(), IsEmpty());
        // A refusal is handed back as message and last error text but leaves no log row, unlike a
        // statement that fails on the target.
        EXPECT_THAT(View().With("ErrorLog"), IsEmpty());
    }
}

TEST_F(TargetStatistics, TheStatementRunsAndItsNoticeBecomesTheMessage)
{
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    // The notice carries a "NOTICE:  " prefix and trailing blanks, and the expected message has
    // neither. The reply serves one run, which leaves the later runs to the replies scripted for
    // them.
    odbc->On("ANALYZE dwh.fact_sales").Warns("00000", "NOTICE:  analyzing \"dwh.fact_sales\"  ").Times(1);
    structQxlObject table = Table(7);
    std::string message;
    EXPECT_TRUE(Operations().RunStatistics(table, 11, true, message));
    EXPECT_EQ(message, "analyzing \"dwh.fact_sales\"");
    // The built statement uses the reference name, then a blank and the terminator. The $OBJECT$
    // token in stored statements gives the full name instead, as the next test shows.
    EXPECT_THAT(TargetStatements(), ElementsAre("ANALYZE dwh.fact_sales ;"));
    // The connection must be given back after the run, or the pool entry would stay taken.
    EXPECT_FALSE(Operations().pool[0].busy);

    // No data is no failure; an error is, with its text as the message.
    odbc->On("ANALYZE dwh.fact_sales").Fails("02000", "no rows", 100).Times(1);
    EXPECT_TRUE(Operations().RunStatistics(table, 13, true, message));
    odbc->On("ANALYZE dwh.fact_sales").Fails("42P01", "ERROR:  relation \"dwh.fact_sales\" does not exist");
    EXPECT_FALSE(Operations().RunStatistics(table, 13, true, message));
    EXPECT_EQ(message, "relation \"dwh.fact_sales\" does not exist");
    // The log row keeps the "ERROR:  " prefix that the message loses. It is also the only row, so
    // the run that ended with no data logged nothing.
    EXPECT_THAT(View().With("ErrorLog"), ElementsAre(HasSubstr("E|nightly|load_sales|42||0|ERROR:  relation")));

    // Without executing only the text is written.
    Output();
    EXPECT_TRUE(Operations().RunStatistics(table, 11, false, message));
    EXPECT_THAT(Output(), ElementsAre("ANALYZE dwh.fact_sales ;"));

    // An index is not looked for on the target; a repository failure to
    // read its statement comes back as the message.
    structQxlObject index = Table(7, 10);
    // Remembers how many existence checks have run, so that an unchanged number afterwards proves
    // the index call added none.
    const size_t counts = StatementsWith("SELECT COUNT(1)").size();
    EXPECT_FALSE(Operations().RunStatistics(index, 11, true, message));
    EXPECT_EQ(message, "Attempt to read index owner has failed!\n");
    EXPECT_EQ(StatementsWith("SELECT COUNT(1)").size(), counts);
}

TEST_F(TargetStatistics, StatisticsAfterACreateRunStatementByStatement)
{
    // The stored text below holds five pieces between separating semicolons, of which three
    // survive: the empty and the blank one vanish. The semicolon inside 'a;b' does not split, the
    // line comment goes together with its own semicolon, and the last piece gets the terminator it
    // lacks.
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    odbc->On("qx_table_attributes WHERE ta_obj_key = 501 AND ta_type = 'S'")
        .Rows({{"ANALYZE $OBJECT$;; ;SELECT 'a;b' -- the quoted ; stays\n;ANALYZE gone"}});
    odbc->On("ANALYZE gone").Fails("42P01", "relation \"gone\" does not exist");
    structQxlObject table = Table(7);
    std::string report;
    // One failed statement makes the whole call return false, although the two before it ran.
    EXPECT_FALSE(Operations().RunCreateStatistics(table, true, report, false));
    EXPECT_THAT(TargetStatements(),
                ElementsAre("ANALYZE warehouse.dwh.fact_sales;", "SELECT 'a;b' ;", "ANALYZE gone;"));
    // The report has one line per statement in running order, each ended by a carriage return and
    // line feed. A failed line also carries the error text.
    EXPECT_EQ(report,
              "ANALYZE warehouse.dwh.fact_sales; executed successfully.\r\nSELECT 'a;b' ; executed "
              "successfully.\r\nANALYZE gone; Failed Failure during Stats Collection relation \"gone\" does "
              "not exist\r\n");

    // Raw text without executing keeps its tokens and runs nothing.
    Output();
    const size_t before = TargetStatements().size();
    EXPECT_TRUE(Operations().RunCreateStatistics(table, false, report, true));
    // The variable still held the report of the first call, so this also shows that the call
    // empties it.
    EXPECT_EQ(report, "");
    EXPECT_THAT(Output(), ElementsAre("ANALYZE $OBJECT$;", "SELECT 'a;b' ;", "ANALYZE gone;"));
    EXPECT_EQ(TargetStatements().size(), before);

    // No attribute row: nothing to do.
    SetUp();
    table = Table(7);
    EXPECT_TRUE(Operations().RunCreateStatistics(table, true, report, false));
    EXPECT_THAT(TargetStatements(), IsEmpty());
}

// A value that cannot stand where its token is fails the statistics their
// own way before any of their statements runs, in whichever statement it
// stands.
TEST_F(TargetStatistics, ARefusedValueFailsTheStatisticsBeforeAnyStatementRuns)
{
    ScriptRefusedBatch();
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    odbc->On("ta_text_5 FROM dbo.qx_table_attributes WHERE ta_obj_key = 501")
        .Rows({{"CALL dwh.gather_stats('$OBJECT$', $Pbatch$)"}});
    structQxlObject table = Table(7);
    std::string message;
    bool done = true;
    // A refused value must come back as a false result with a text, never as an exception. The
    // flag starts as true, so the next check fails unless the call really returned false.
    EXPECT_NO_THROW(done = Operations().RunStatistics(table, 11, true, message));
    EXPECT_FALSE(done);
    ExpectBatchRefused(RefusalRow::None);
    EXPECT_EQ(message, Operations().lastErrorText);
    EXPECT_THAT(TargetStatements(), IsEmpty());
    EXPECT_EQ(Operations().outputText, "");

    SetUp();
    ScriptRefusedBatch();
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    odbc->On("qx_table_attributes WHERE ta_obj_key = 501 AND ta_type = 'S'")
        .Rows({{"ANALYZE $OBJECT$;SELECT dwh.stats_for($Pbatch$)"}});
    // The refused value stands in the second statement while the first is valid. That the first
    // does not run either shows that values are checked before anything is sent.
    table = Table(7);
    std::string report;
    EXPECT_NO_THROW(done = Operations().RunCreateStatistics(table, true, report, false));
    EXPECT_FALSE(done);
    ExpectBatchRefused(RefusalRow::None);
    // Only the refused statement is reported, with its token left unreplaced.
    EXPECT_EQ(report, "SELECT dwh.stats_for($Pbatch$); Failed " + Operations().lastErrorText + "\r\n");
    EXPECT_THAT(TargetStatements(), IsEmpty());
    EXPECT_EQ(Operations().outputText, "");

    // A statement that changes how the session reads a backslash refuses a
    // value of a later one right before it would run; the others go on.
    SetUp();
    odbc->On("SELECT COUNT(1)").Rows({{std::int64_t {1}}});
    // The value ends in a backslash. With standard_conforming_strings off, PostgreSQL reads a
    // backslash in a plain literal as an escape, so in 'C:\in\' the closing quote would become
    // part of the text and the literal would run on.
    odbc->On("UPPER(LTRIM(RTRIM('dir')))").Rows({{"C:\\in\\"}});
    odbc->On("qx_table_attributes WHERE ta_obj_key = 501 AND ta_type = 'S'")
        .Rows({{"SET standard_conforming_strings = off;SELECT dwh.stats_for('$Pdir$');ANALYZE $OBJECT$"}});
    // The first query of the setting answers "on", so the check ahead of the run lets the value
    // pass. Later queries answer "off", as after the SET statement, and the check just before the
    // second statement refuses it.
    odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"on"}}).Times(1);
    odbc->On("SELECT current_setting('standard_conforming_strings')").Rows({{"off"}});
    table = Table(7);
    EXPECT_NO_THROW(done = Operations().RunCreateStatistics(table, true, report, false));
    EXPECT_FALSE(done);
    EXPECT_THAT(report, HasSubstr("SELECT dwh.stats_for('$Pdir$'); Failed The value of parameter \"dir\""));
    EXPECT_THAT(report, HasSubstr("reports standard_conforming_strings off"));
    // These checks look for single statements instead of the exact list, because the queries for
    // the setting also pass the filter.
    EXPECT_THAT(TargetStatements(), testing::Not(testing::Contains(HasSubstr("stats_for"))));
    EXPECT_THAT(TargetStatements(), testing::Contains("ANALYZE warehouse.dwh.fact_sales;"));
}

// Both calls hand the driver's connection error to the caller, one through the report and the
// other through the message.
TEST_F(TargetStatistics, WithoutAConnectionStatisticsFailAndSayWhy)
{
    odbc->On("qx_table_attributes WHERE ta_obj_key = 501 AND ta_type = 'S'").Rows({{"ANALYZE $OBJECT$"}});
    odbc->OnCall("SQLConnectW", "tgt_dsn").Fails("28000", "password authentication failed");
    // Just created: the table is known to be there.
    structQxlObject table = Table(7);
    table.exists = 1;
    std::string report;
    EXPECT_FALSE(Operations().RunCreateStatistics(table, true, report, false));
    EXPECT_THAT(report, HasSubstr("password authentication failed"));
    std::string message;
    EXPECT_FALSE(Operations().RunStatistics(table, 11, true, message));
    EXPECT_THAT(message, HasSubstr("password authentication failed"));
    EXPECT_THAT(TargetStatements(), IsEmpty());
}

// CommentStatement() only builds text, so a plain object without a connection is enough.
TEST(CommentSql, StatementsByDatabase)
{
    structQxlObject object;
    object.objectType = 18;
    object.name = "sales's view";
    object.referenceName = "dwh.sales_view";
    object.terminator = ";";
    object.targetDbType = 2;
    // With no schema set the statement falls back to dbo, and an empty column name leaves out the
    // column level. Quotes are doubled in the comment and in the name: sales's view becomes
    // 'sales''s view'.
    EXPECT_EQ(CommentStatement(object, "", "It's sold"),
              "EXECUTE sp_addextendedproperty N'Comment', N'It''s sold' , N'schema' , N'dbo', N'view' ,'sales''s "
              "view';");
    object.schema = "d'wh";
    object.objectType = 5;
    EXPECT_EQ(CommentStatement(object, "region", "Where"),
              "EXECUTE sp_addextendedproperty N'Comment', N'Where' , N'schema' , N'd''wh', N'table' ,'sales''s "
              "view', N'column', N'region';");

    struct Case {
        int32_t type;
        int32_t objectType;
        const char* column;
        const char* statement;
    };
    // Object types 18 and 12 both give VIEW, but database type 5 writes TABLE even for type 18. A
    // column name takes precedence over the object type and is appended to the reference name.
    const Case cases[] = {
        {6, 18, "", "COMMENT ON VIEW dwh.sales_view IS 'It''s sold' ;"},
        {7, 12, "", "COMMENT ON VIEW dwh.sales_view IS 'It''s sold' ;"},
        {5, 18, "", "COMMENT ON TABLE dwh.sales_view IS 'It''s sold' ;"},
        {3, 5, "", "COMMENT ON TABLE dwh.sales_view IS 'It''s sold' ;"},
        {10, 18, "region", "COMMENT ON COLUMN dwh.sales_view.region IS 'It''s sold' ;"},
    };
    for (const Case& c : cases) {
        object.targetDbType = c.type;
        object.objectType = c.objectType;
        EXPECT_EQ(CommentStatement(object, c.column, "It's sold"), c.statement) << c.type;
    }
}

TEST_F(TargetStatistics, ASqlServerPropertyThatExistsIsUpdated)
{
    structQxlObject table = Table(2);
    odbc->On("sp_addextendedproperty")
        .Fails("42000", "Property cannot be added. Property 'Comment' already exists", 15233);
    // Adding fails with 15233 because the property exists, so the update is sent and its success
    // decides the result.
    EXPECT_TRUE(Operations().SetComment(table, "", "Sales", true));
    EXPECT_THAT(
        Output(),
        ElementsAre(StartsWith("EXECUTE sp_addextendedproperty"), StartsWith("EXECUTE sp_updateextendedproperty")));
    EXPECT_THAT(TargetStatements(), testing::SizeIs(2));

    // Another failure is only shown: no row, no error text.
    odbc->On("sp_updateextendedproperty").Fails("42000", "Object is invalid", 15135);
    // The add fails with 15233 again and the update now fails with 15135, which is the native
    // error that remains.
    EXPECT_FALSE(Operations().SetComment(table, "", "Sales", true));
    EXPECT_EQ(Operations().lastErrorText, "");
    EXPECT_EQ(Operations().nativeError, 15135);
    // Just the failed update is shown. The expected failure of the add stays hidden in both calls.
    EXPECT_THAT(View().With("ShowStatement"), ElementsAre(StartsWith("ShowStatement: EXECUTE sp_update")));
    EXPECT_THAT(View().With("ErrorLog"), IsEmpty());

    structQxlObject custom = Table(13);
    EXPECT_FALSE(Operations().SetComment(custom, "", "Sales", true));
    // Here the error text is set, unlike after a statement that failed on the target.
    EXPECT_EQ(Operations().lastErrorText, "Comments are not supported for custom databases (Custom*)");
}

TEST_F(TargetStatistics, CommentsComeFromTheRepositoryDescriptions)
{
    odbc->On("SELECT ft_description FROM dbo.qx_fact_tab WHERE ft_obj_key = 501").Rows({{"Sales of the shops"}});
    odbc->On("SELECT fc_col_name, fc_src_strategy FROM dbo.qx_fact_col WHERE fc_obj_key = 501")
        .Rows({{"id", "The sale's number"}, {"region", qxtest::Null}, {"amount", ""}, {"note", "Free text"}});
    structQxlObject table = Table(7);
    bool objectComment = false;
    // Starts at a value no count can have, so the 2 below must have been written by the call.
    int columnComments = -1;
    EXPECT_TRUE(Operations().ApplyObjectComments(table, false, &objectComment, &columnComments));
    EXPECT_TRUE(objectComment);
    // Four columns are read, but the null and the empty description are skipped, which leaves id
    // and note.
    EXPECT_EQ(columnComments, 2);
    EXPECT_THAT(Output(),
                ElementsAre("COMMENT ON TABLE dwh.fact_sales IS 'Sales of the shops' ;",
                            "COMMENT ON COLUMN dwh.fact_sales.id IS 'The sale''s number' ;",
                            "COMMENT ON COLUMN dwh.fact_sales.note IS 'Free text' ;"));
    EXPECT_THAT(TargetStatements(), IsEmpty());

    // Where comments do not apply nothing is read.
    for (const auto& [databaseType, objectType] : {std::pair {11, 5}, std::pair {12, 5}, std::pair {7, 1}}) {
        const size_t before = odbc->Statements().size();
        EXPECT_TRUE(
            Operations().ApplyObjectComments(Table(databaseType, objectType), true, &objectComment, &columnComments));
        // On the first pass both variables still hold true and 2 from the call above, so the call
        // must reset them even when it has nothing to do.
        EXPECT_FALSE(objectComment);
        EXPECT_EQ(columnComments, 0);
        EXPECT_EQ(odbc->Statements().size(), before);
    }

    odbc->On("SELECT fc_col_name, fc_src_strategy FROM dbo.qx_fact_col WHERE fc_obj_key = 501 ;")
        .Fails("42S22", "Invalid column name 'fc_src_strategy'");
    // Both result pointers may be null.
    EXPECT_FALSE(Operations().ApplyObjectComments(table, true, nullptr, nullptr));
    EXPECT_EQ(Operations().lastErrorText, "Attempt to find object description has failed!\n");

    // Hive comments are the VRN service's.
    ScriptVrnService(connection, "vrn12");
    Output();
    EXPECT_TRUE(Operations().ApplyObjectComments(Table(8), true, nullptr, nullptr));
    EXPECT_TRUE(Operations().ApplyObjectComments(Table(8), false, nullptr, nullptr));
    // Executing starts a job with action 22, while not executing fetches the statements and only
    // writes them out.
    EXPECT_THAT(services.requests, ElementsAre("vrn vrn12 action 22 on 501", "vrn vrn12 comment ddl 501"));
    EXPECT_THAT(Output(), ElementsAre("10:00: [I] done", "vrn 1", "vrn 2"));
    services.vrnSucceeds = false;
    EXPECT_FALSE(Operations().ApplyObjectComments(Table(8), false, nullptr, nullptr));
    // The stub throws for the statement request; the operation turns that into a false result and
    // an output line.
    EXPECT_THAT(Output(), ElementsAre("VRN failed"));
}

}  // namespace
