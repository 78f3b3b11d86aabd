// Partition functions and schemes of SQL Server tables, and the catalogue
// reads of how a table is partitioned, over the scripted back end.

#include "target/sql/PartitionSql.h"
#include "tests/target/ScriptedTarget.h"

using namespace Quorix::Odbc;
using Quorix::TargetAccess::OraclePartitionsQuery;
using Quorix::TargetAccess::PartitionFunctionDrop;
using Quorix::TargetAccess::PartitionSchemeDrops;
using Quorix::TargetAccess::SqlServerPartitioningQuery;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Neither text ends in a terminator; the code under test adds the object's. The expected drops
// take their names from these texts.
const std::string functionText = "CREATE PARTITION FUNCTION pf_year (int) AS RANGE LEFT FOR VALUES (2020, 2021)";
const std::string schemeText = "CREATE PARTITION SCHEME ps_year AS PARTITION pf_year ALL TO ([PRIMARY])";

// Fixture with a SQL Server table, database type 2, that has both a function and a scheme. Tests
// change single fields from there.
class Partitioning : public ScriptedTargetTest {
protected:
    void SetUp() override
    {
        // The base goes first, as it renews the scripted back end to which ScriptConnection then
        // adds.
        ScriptedTargetTest::SetUp();
        ScriptConnection(12, "tgt_dsn", 2);
        object.connectionKey = 12;
        object.targetDbType = 2;
        object.terminator = ";";
        object.typeName = "Fact Table";
        object.fullName = "dwh.dbo.fact_sales";
        object.name = "fact_sales";
        object.schema = "dbo";
        object.referenceName = "dwh.dbo.fact_sales";
        storage.partitionFunction = functionText;
        storage.partitionScheme = schemeText;
    }

    std::vector<std::string> Output()
    {
        std::vector<std::string> pieces;
        bool more = true;
        // TakeNextOutput hands out one piece per call and tells through more whether to go on. The
        // check for empty text makes a run without output give an empty list, not one blank piece.
        while (more && !Operations().outputText.empty()) {
            std::string piece;
            Operations().TakeNextOutput(more, piece);
            pieces.push_back(piece);
        }
        return pieces;
    }

    // The match needs capitals and a blank on either side. The creates and drops expected here
    // contain that, while other statements of the run are left out.
    std::vector<std::string> PartitionStatements() const { return StatementsWith(" PARTITION "); }

    structQxlObject object;
    structQxlTableStorage storage;
};

TEST_F(Partitioning, OnlyASqlServerTableWithBothTextsHasAnythingToDo)
{
    struct Case {
        int databaseType;
        bool function;
        bool scheme;
    };
    // The first two cases have both texts but another database type; the last two lack one text.
    // All return true, since having nothing to do is no failure.
    for (const Case c : {Case {3, true, true}, Case {5, true, true}, Case {2, false, true}, Case {2, true, false}}) {
        object.targetDbType = c.databaseType;
        storage.partitionFunction = c.function ? functionText : "";
        storage.partitionScheme = c.scheme ? schemeText : "";
        EXPECT_TRUE(Operations().CreatePartitioning(object, storage, true));
    }
    EXPECT_EQ(Operations().outputText, "");
    // The back end was not called at all, although execute was true.
    EXPECT_THAT(odbc->Trace(), IsEmpty());
}

TEST_F(Partitioning, WithoutExecuteTheStatementsAreOnlyWritten)
{
    EXPECT_TRUE(Operations().CreatePartitioning(object, storage, false));
    // Each statement is a piece of its own and already carries its terminator, just as the next
    // test sees it executed.
    EXPECT_THAT(Output(), ElementsAre(functionText + ";", schemeText + ";"));
    EXPECT_THAT(odbc->Trace(), IsEmpty());
}

TEST_F(Partitioning, FunctionAndSchemeRunOnTheTarget)
{
    EXPECT_TRUE(Operations().CreatePartitioning(object, storage, true));
    // The scheme refers to the function by name, so the function has to exist first.
    EXPECT_THAT(PartitionStatements(), ElementsAre(functionText + ";", schemeText + ";"));
    EXPECT_FALSE(Operations().pool[0].busy);
}

TEST_F(Partitioning, AnExistingFunctionIsReplacedWithItsSchemes)
{
    // Two schemes in one text, both built on pf_year. SQL Server refuses to drop a function that a
    // scheme still uses, so both schemes must go before it.
    storage.partitionScheme = schemeText + ";\nCreate Partition Scheme ps_two as PARTITION pf_year ALL TO ([PRIMARY])";
    // Times(1) limits the failure to the first attempt, so the second create, after the drops,
    // succeeds. Native error 2714 says that the object exists; the failure with 102 in the next
    // test leads to no drops.
    odbc->On("CREATE PARTITION FUNCTION").Fails("42S01", "There is already an object named 'pf_year'", 2714).Times(1);
    EXPECT_TRUE(Operations().CreatePartitioning(object, storage, true)) << Operations().lastErrorText;
    const std::vector<std::string> drops = {"DROP PARTITION SCHEME ps_year;", "DROP PARTITION Scheme ps_two;",
                                            "DROP PARTITION FUNCTION pf_year ;"};
    // The function is written once although it runs twice: five pieces of output stand against six
    // executed statements.
    EXPECT_THAT(Output(), ElementsAre(functionText + ";", drops[0], drops[1], drops[2], storage.partitionScheme + ";"));
    EXPECT_THAT(PartitionStatements(),
                ElementsAre(functionText + ";", drops[0], drops[1], drops[2], functionText + ";",
                            storage.partitionScheme + ";"));
    // The first failure was dealt with by the replacement, so it must not show up as an error.
    EXPECT_THAT(View().With("ErrorLog"), IsEmpty());
}

TEST_F(Partitioning, AFailureIsReportedWithTheDiagnosticOfTheFailingStatement)
{
    odbc->On("CREATE PARTITION SCHEME").Fails("42000", "Invalid filegroup 'PRIMARY'", 1921);
    EXPECT_FALSE(Operations().CreatePartitioning(object, storage, true));
    // The error text joins the message and the database's reason, while the log entry below keeps
    // message, native code and reason in separate fields.
    EXPECT_EQ(Operations().lastErrorText,
              "Attempt to create Partition Scheme for Fact Table dwh.dbo.fact_sales has failed.\n "
              "Invalid filegroup 'PRIMARY'");
    // The statement is kept as it was sent, terminator included, so that a caller can show which
    // one failed.
    EXPECT_EQ(Operations().lastStatement, schemeText + ";");
    EXPECT_THAT(View().With("ErrorLog"),
                ElementsAre("ErrorLog: E|nightly|load_sales|42|Attempt to create Partition Scheme for Fact Table "
                            "dwh.dbo.fact_sales has failed.\n|1921|Invalid filegroup 'PRIMARY'|11|7|"));
    EXPECT_FALSE(Operations().pool[0].busy);

    // A failing function stops before the scheme.
    SetUp();
    ScriptConnection(12, "tgt_dsn", 2);
    odbc->On("CREATE PARTITION FUNCTION").Fails("42000", "Incorrect syntax near 'RANGE'", 102);
    EXPECT_FALSE(Operations().CreatePartitioning(object, storage, true));
    EXPECT_EQ(Operations().lastErrorText,
              "Attempt to create Partition Function for Fact Table dwh.dbo.fact_sales has failed.\n "
              "Incorrect syntax near 'RANGE'");
    // The create was sent once, with neither drops nor a second attempt after it.
    EXPECT_THAT(PartitionStatements(), ElementsAre(functionText + ";"));
}

TEST(PartitionSql, DropsOfTheSchemesAndTheFunction)
{
    struct Case {
        const char* name;
        std::string scheme;
        std::vector<std::string> drops;
    };
    // A drop starts with DROP PARTITION in capitals and goes on with the script's own words up to
    // " as ", so their case stays as typed: "create partition scheme ps_a As" gives "DROP
    // PARTITION scheme ps_a".
    const Case cases[] = {
        {"one", schemeText, {"DROP PARTITION SCHEME ps_year;"}},
        {"two in mixed case",
         "create partition scheme ps_a As PARTITION pf ALL TO (fg1);\nCREATE PARTITION SCHEME ps_b AS PARTITION pf "
         "ALL TO (fg2)",
         {"DROP PARTITION scheme ps_a;", "DROP PARTITION SCHEME ps_b;"}},
        // The first " as " in any case counts, not the first of one case.
        {"lower case later",
         "CREATE PARTITION SCHEME ps_a AS PARTITION pf ALL TO (fg1);\nCREATE PARTITION SCHEME ps_b as PARTITION pf "
         "ALL TO (fg2)",
         {"DROP PARTITION SCHEME ps_a;", "DROP PARTITION SCHEME ps_b;"}},
        {"line break before AS",
         "CREATE PARTITION SCHEME ps_year\nAS PARTITION pf_year ALL TO ([PRIMARY])",
         {"DROP PARTITION SCHEME ps_year\nAS PARTITION pf_year ALL TO ([PRIMARY]);"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PartitionSchemeDrops(c.scheme, ";"), c.drops);
    }
    // The name ends at the bracket, so the blank before it stays in front of the terminator:
    // "pf_year (int)" gives "pf_year ;". Without a bracket the rest of the text is taken.
    EXPECT_EQ(PartitionFunctionDrop(functionText, ";"), "DROP PARTITION FUNCTION pf_year ;");
    EXPECT_EQ(PartitionFunctionDrop("create partition function pf", ""), "DROP PARTITION function pf");
}

TEST(PartitionSql, CatalogueReadsQuoteTheirNames)
{
    // The quote in the name is doubled to stay inside the literal, and UPPER on both sides makes
    // the comparison ignore case.
    EXPECT_EQ(OraclePartitionsQuery("DWH", "FACT_O'SALES", ""),
              "SELECT partition_name FROM   all_tab_partitions WHERE  UPPER(table_owner) =  UPPER('DWH') AND    "
              "UPPER(table_name) =  UPPER('FACT_O''SALES') ORDER BY partition_position ");
    // A table without a schema is the session's; Oracle reads '' as NULL.
    EXPECT_EQ(OraclePartitionsQuery("", "FACT", ""),
              "SELECT partition_name FROM   all_tab_partitions WHERE  UPPER(table_owner) =  "
              "UPPER(SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')) AND    UPPER(table_name) =  UPPER('FACT') ORDER BY "
              "partition_position ");
    // The whole qualified name goes into one literal for object_id. With its quote doubled, the
    // text behind the quote remains part of the name and does not become a statement.
    EXPECT_EQ(SqlServerPartitioningQuery("dwh.dbo.fact') DROP TABLE x --", ";"),
              "SELECT DISTINCT pf.name, ps.name FROM   sys.tables AS t INNER JOIN sys.indexes AS i ON    (t.object_id "
              "= i.object_id) INNER JOIN sys.partition_schemes AS ps ON    (ps.data_space_id= i.data_space_id ) "
              "INNER JOIN sys.partition_functions AS pf ON    (pf.function_id = ps.function_id) WHERE  t.object_id = "
              "object_id(N'dwh.dbo.fact'') DROP TABLE x --');");
}

TEST_F(Partitioning, CatalogueReadsListEachNameOnceInOrder)
{
    object.targetDbType = 5;
    object.terminator = "";
    // Four rows with P1 twice: the repeat is dropped, its first place is kept and the count is 3.
    // The stale entry shows that the list is emptied before it is filled. Times(1) lets the next
    // script for the same text take over.
    odbc->On("FROM   all_tab_partitions").Rows({{"P1"}, {"P2"}, {"P1"}, {"P3"}}).Times(1);
    int count = 0;
    std::vector<std::string> names = {"stale"};
    EXPECT_TRUE(Operations().GetOraclePartitions(object, count, names));
    EXPECT_EQ(count, 3);
    EXPECT_THAT(names, ElementsAre("P1", "P2", "P3"));

    odbc->On("FROM   all_tab_partitions").Rows({});
    // A table without partitions gives false and a count of 0, not true with an empty list.
    EXPECT_FALSE(Operations().GetOraclePartitions(object, count, names));
    EXPECT_EQ(count, 0);

    // Each column is made unique on its own: three rows give one function and two schemes. The
    // lists can differ in length, so their entries cannot be paired by index.
    odbc->On("FROM   sys.tables")
        .Rows({{"pf_year", "ps_year"}, {"pf_year", "ps_year"}, {"pf_year", "ps_two"}})
        .Times(1);
    std::vector<std::string> functions, schemes;
    EXPECT_TRUE(Operations().GetSqlServerPartitioning(object, functions, schemes));
    EXPECT_THAT(functions, ElementsAre("pf_year"));
    EXPECT_THAT(schemes, ElementsAre("ps_year", "ps_two"));

    odbc->On("FROM   sys.tables").Fails("42S02", "Invalid object name 'sys.tables'");
    // A failed read returns false and, unlike a failure in CreatePartitioning, writes nothing to
    // the error log. The connection must still be free afterwards.
    EXPECT_FALSE(Operations().GetSqlServerPartitioning(object, functions, schemes));
    EXPECT_THAT(View().With("ErrorLog"), IsEmpty());
    EXPECT_FALSE(Operations().pool[0].busy);
}

}  // namespace
