// Indexes of target tables over the scripted back end: reading a definition
// with its refusals, dropping and creating one index, the list operations
// and their counts, and the routes of Hive and custom databases.

#include "tests/target/ScriptedTarget.h"
#include "tests/target/StubDelegatedServices.h"

using namespace Quorix::Odbc;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

namespace {

constexpr int tableKey = 501;
constexpr int indexKey = 700;

// One qx_index_header row as the create reads it, by column number.
struct Header {
    std::string name = "ix_sales";
    // Inside Header this member hides the constant of the same name; both are 501.
    int tableKey = 501;
    std::string type = "N";
    // Together with unique "Y", the key type "A" turns the index into a primary key constraint on
    // databases that have one.
    std::string keyType;
    std::string unique;
    std::string clustered = "N";
    std::string options;
    std::string active = "Y";
    int parallel = 0;
    std::string where;

    qxtest::Row Create() const
    {
        // Positions follow the create's select list, counted from 0. A column left out reads as
        // null, so a new field needs its exact position here.
        qxtest::Row row(24, qxtest::Null);
        row[0] = name;
        row[1] = std::int64_t {tableKey};
        row[2] = type;
        row[3] = keyType;
        row[5] = unique;
        row[13] = std::int64_t {parallel};
        row[14] = clustered;
        row[15] = options;
        row[22] = where;
        row[23] = active;
        return row;
    }
    qxtest::Row Drop() const
    {
        // The drop reads a shorter list of eight columns; the last two are the partition type,
        // empty here, and the active flag.
        return {name, std::int64_t {tableKey}, type, keyType, qxtest::Null, unique, "", active};
    }
};

class IndexOperations : public ScriptedTargetTest {
protected:
    // Several tests call SetUp again halfway to start over with fresh scripts and empty records.
    void SetUp() override
    {
        ScriptedTargetTest::SetUp();
        services.Install();
    }

    structQxlObject Table(int32_t databaseType)
    {
        ScriptConnection(connection, "tgt_dsn", databaseType);
        structQxlObject object;
        object.objectKey = tableKey;
        object.objectType = 5;
        object.connectionKey = connection;
        object.targetDbType = databaseType;
        object.typeName = "Fact Table";
        object.name = "fact_sales";
        object.schema = "dwh";
        object.fullName = "warehouse.dwh.fact_sales";
        object.referenceName = "dwh.fact_sales";
        object.schemaName = "dwh.fact_sales";
        // On Oracle (5) statements go out without a terminator, which is why the texts expected
        // for that type have no semicolon.
        object.terminator = databaseType == 5 ? "" : ";";
        return object;
    }

    void ScriptHeader(const Header& header, int key = indexKey)
    {
        // The blank after the key matters: without it, a script for key 70 would also answer
        // statements about key 700.
        const std::string fragment = "qx_index_header WHERE ih_index_key = " + std::to_string(key) + " ";
        odbc->On(fragment).Rows({header.Create()});
        // The drop's statement contains the first fragment too, so its own, narrower script is
        // added after the general one.
        odbc->On("ih_partition_type, coalesce(ih_active,'N') FROM  dbo." + fragment).Rows({header.Drop()});
    }

    void ScriptColumns(int key, std::vector<qxtest::Row> rows)
    {
        // The fragment ends before the condition on the include flag, so it fits the queries for
        // key columns and for included columns alike. A test that needs different answers scripts
        // the two itself.
        odbc->On("qx_index_col WHERE ic_index_key = " + std::to_string(key) + " ").Rows(std::move(rows));
    }

    // Leaves what was sent to the target: statements naming repository tables, reading
    // dss_parameter or starting with a brace are taken out. A target object with "qx_" in its name
    // would vanish from the result as well.
    std::vector<std::string> TargetStatements() const
    {
        std::vector<std::string> found;
        for (const auto& text : odbc->Statements())
            if (text.find("qx_") == std::string::npos && text.find("dss_parameter") == std::string::npos &&
                !text.starts_with("{"))
                found.push_back(text);
        return found;
    }

    // The success rows of the log; tests count them to show that a call which failed or merely
    // wrote its text logs nothing.
    std::vector<std::string> InformationRows() { return View().With("ErrorLog: I"); }

    qxtest::StubDelegatedServices services;
};

TEST_F(IndexOperations, IndexesThatMustNotBeTouchedAreRefused)
{
    struct Case {
        const char* name;
        int32_t type;
        Header header;
        const char* message;
    };
    // The inactive flag refuses the drop on Greenplum (7); index type "P" does so on Teradata (4).
    Header inactive;
    inactive.active = "N";
    Header primary;
    primary.type = "P";
    const Case cases[] = {
        {"inactive", 7, inactive, "Index is flagged as Inactive so will not be dropped!\n"},
        {"Teradata primary index", 4, primary, "Index is flagged as a Primary Index so will not be dropped!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting over keeps the message shown for the first case out of the second case's list.
        SetUp();
        ScriptHeader(c.header);
        EXPECT_FALSE(Operations().DropIndex(Table(c.type), indexKey, true));
        EXPECT_EQ(Operations().lastErrorText, c.message);
        EXPECT_THAT(View().With("ShowInfo"), ElementsAre(std::string("ShowInfo: ") + c.message));
        EXPECT_THAT(TargetStatements(), IsEmpty());
        // The header had been read when the refusal came, so its statement must have been released
        // on that path too.
        EXPECT_EQ(linked->metaCom->StatementsInUse(), 0u);
    }

    // Given the index object itself, the table is read; on Netezza it is
    // refused.
    SetUp();
    ScriptHeader(Header {});
    // CreateIndex receives an index object (type 10) here, so it has to find the table itself.
    // This row describes table 501 on a database of type 6, and that type causes the refusal.
    odbc->On("qx_obj_object LEFT JOIN")
        .Rows({{std::int64_t {tableKey}, "fact_sales", std::int64_t {5}, std::int64_t {31}, std::int64_t {connection},
                std::int64_t {6}, "warehouse", "dwh", qxtest::Null, qxtest::Null}});
    odbc->On("qx_fact_tab WHERE ft_obj_key = 501").Rows({qxtest::Row(28, qxtest::Null)});
    structQxlObject index = Table(6);
    index.objectKey = indexKey;
    index.objectType = 10;
    EXPECT_FALSE(Operations().CreateIndex(index, indexKey, true));
    EXPECT_EQ(Operations().lastErrorText, "Indexes are not supported on the target database!\n");

    // An index the repository does not hold is said so.
    SetUp();
    // No header is scripted for key 999. An empty result has to end in a message and not in a
    // statement built from blanks.
    EXPECT_FALSE(Operations().CreateIndex(Table(7), 999, true));
    EXPECT_EQ(Operations().lastErrorText, "The repository holds no index with the key 999.");
}

TEST_F(IndexOperations, ADropIsLoggedOnlyWhenItRan)
{
    Header key;
    key.unique = "Y";
    key.keyType = "A";
    ScriptHeader(key);
    // With false as the last argument the statement is only written to outputText: nothing reaches
    // the target and no row is logged.
    EXPECT_TRUE(Operations().DropIndex(Table(2), indexKey, false));
    EXPECT_EQ(Operations().outputText, "ALTER TABLE dwh.fact_sales DROP CONSTRAINT ix_sales ;{QX_EOS}");
    EXPECT_THAT(TargetStatements(), IsEmpty());
    EXPECT_THAT(InformationRows(), IsEmpty());

    EXPECT_TRUE(Operations().DropIndex(Table(2), indexKey, true));
    EXPECT_THAT(TargetStatements(), ElementsAre("ALTER TABLE dwh.fact_sales DROP CONSTRAINT ix_sales ;"));
    EXPECT_THAT(InformationRows(), ElementsAre("ErrorLog: I|nightly|load_sales|42|ix_sales dropped.|||11|7|"));

    odbc->On("DROP CONSTRAINT").Fails("42000", "Cannot drop the constraint", 3728);
    EXPECT_FALSE(Operations().DropIndex(Table(2), indexKey, true));
    EXPECT_EQ(Operations().lastErrorText,
              "Attempt to drop index ix_sales on Fact Table warehouse.dwh.fact_sales has failed.\n Cannot drop the "
              "constraint");
    // Still the one row from the successful drop, so the failed one added none.
    EXPECT_THAT(InformationRows(), SizeIs(1));
}

TEST_F(IndexOperations, DroppingAListCountsAndAnUnreadableListFails)
{
    odbc->On("WHERE  ih_obj_key = 501")
        .Rows({{"ix_a", std::int64_t {700}, "N", "Daily"}, {"ix_b", std::int64_t {701}, "Y", "Never"}});
    ScriptHeader(Header {}, 700);
    Header second;
    second.name = "ix_b";
    ScriptHeader(second, 701);
    odbc->On("DROP INDEX dwh.ix_b").Fails("42704", "index does not exist");
    // Starting at -1 shows that the call sets both counts itself and does not add to what it was
    // given.
    int32_t dropped = -1, failed = -1;
    // True means the list could be read and worked through, not that each drop succeeded: ix_a is
    // dropped, ix_b fails, and the counts are 1 and 1.
    EXPECT_TRUE(Operations().DropIndexes(Table(7), true, dropped, failed));
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(failed, 1);
    // Dropping the whole list passes over primary indexes in its query, while PreDropIndexes below
    // selects by the pre-drop flag.
    EXPECT_THAT(StatementsWith("AND    coalesce(ih_index_type,'N') <> 'P'"), SizeIs(1));

    EXPECT_TRUE(Operations().PreDropIndexes(Table(7), false, dropped, failed));
    EXPECT_THAT(StatementsWith("AND    coalesce(ih_pre_drop_flag,'N') = 'Y'"), SizeIs(1));

    // With the list itself unreadable the call returns false, and the counts go back to 0 so that
    // nothing remains from the earlier calls.
    odbc->On("dbo.qx_index_header WHERE  ih_obj_key = 501").Fails("42S02", "Invalid object name 'qx_index_header'");
    EXPECT_FALSE(Operations().DropIndexes(Table(7), true, dropped, failed));
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Operations().lastErrorText, "Attempt to find all indexes has failed!\n");
}

TEST_F(IndexOperations, ACreateIsStampedAndLoggedOnlyWhenItRan)
{
    Header header;
    header.options = "sortintemp=TR;";
    ScriptHeader(header);
    // The name " id " comes with blanks and must be trimmed. For region, the first column of the
    // row is what enters the statement.
    odbc->On("qx_index_col WHERE ic_index_key = 700 AND COALESCE(NULLIF(RTRIM(LTRIM(ic_include_flag)),''),'N') = 'N'")
        .Rows({{" id ", qxtest::Null, qxtest::Null}, {"region", "dim_region", "id"}});
    odbc->On("qx_index_col WHERE ic_index_key = 700 AND COALESCE(NULLIF(RTRIM(LTRIM(ic_include_flag)),''),'N') = 'Y'")
        .Rows({{"note", qxtest::Null, qxtest::Null}});
    // Only the text is wanted, so neither the rebuilt stamp nor the log row may appear; the same
    // call with true then writes both.
    EXPECT_TRUE(Operations().CreateIndex(Table(2), indexKey, false));
    EXPECT_EQ(Operations().outputText,
              "CREATE NONCLUSTERED INDEX ix_sales ON dwh.fact_sales (id,region) INCLUDE (note) "
              "WITH (SORT_IN_TEMPDB = ON);{QX_EOS}");
    EXPECT_THAT(StatementsWith("ih_rebuilt"), IsEmpty());
    EXPECT_THAT(InformationRows(), IsEmpty());

    EXPECT_TRUE(Operations().CreateIndex(Table(2), indexKey, true));
    EXPECT_THAT(TargetStatements(),
                ElementsAre("CREATE NONCLUSTERED INDEX ix_sales ON dwh.fact_sales (id,region) "
                            "INCLUDE (note) WITH (SORT_IN_TEMPDB = ON);"));
    EXPECT_THAT(StatementsWith("SET ih_rebuilt = getdate() WHERE  ih_index_key = 700"), SizeIs(1));
    EXPECT_THAT(InformationRows(), ElementsAre("ErrorLog: I|nightly|load_sales|42|ix_sales created.|||11|7|"));
    EXPECT_THAT(View().With("BeginProgress: Creating"), ElementsAre("BeginProgress: Creating Index  ix_sales.|0"));
}

TEST_F(IndexOperations, AnIndexWithoutColumnsFailsWithAMessage)
{
    // Without scripted columns the query succeeds and returns nothing. That has its own message,
    // unlike the unreadable column list further down.
    ScriptHeader(Header {});
    EXPECT_FALSE(Operations().CreateIndex(Table(7), indexKey, true));
    EXPECT_EQ(Operations().lastErrorText, "Index ix_sales has no columns, so it cannot be created.");
    EXPECT_EQ(Operations().outputText, "");

    odbc->On("qx_index_col WHERE ic_index_key = 700 ").Fails("42S02", "Invalid object name 'qx_index_col'");
    EXPECT_FALSE(Operations().CreateIndex(Table(7), indexKey, true));
    EXPECT_EQ(Operations().lastErrorText, "Attempt to find index columns has failed!\n");
}

TEST_F(IndexOperations, OracleConstraintsAndGreenplumClusteringFollowTheCreate)
{
    Header key;
    key.unique = "Y";
    key.keyType = "A";
    // The constraint's statement has no place for a parallel degree, so PARALLEL 2 arrives in an
    // ALTER INDEX sent after it.
    key.parallel = 2;
    ScriptHeader(key);
    ScriptColumns(indexKey, {{"id", qxtest::Null, qxtest::Null}});
    EXPECT_TRUE(Operations().CreateIndex(Table(5), indexKey, true)) << Operations().lastErrorText;
    EXPECT_THAT(TargetStatements(),
                ElementsAre("ALTER TABLE dwh.fact_sales ADD CONSTRAINT ix_sales PRIMARY KEY (id) USING INDEX PCTFREE "
                            "0  STORAGE (PCTINCREASE 0 )",
                            "ALTER INDEX dwh.ix_sales NOLOGGING PARALLEL 2"));

    SetUp();
    Header clustered;
    clustered.clustered = "Y";
    ScriptHeader(clustered);
    ScriptColumns(indexKey, {{"region", qxtest::Null, qxtest::Null}});
    // The index exists by the time clustering fails. The call still returns false and logs no
    // success, because the index is not what its definition asks for.
    odbc->On("CLUSTER ON").Fails("42P01", "relation does not exist");
    EXPECT_FALSE(Operations().CreateIndex(Table(7), indexKey, true));
    EXPECT_THAT(TargetStatements(),
                ElementsAre("CREATE INDEX ix_sales ON dwh.fact_sales USING BTREE (region);",
                            "ALTER TABLE dwh.fact_sales CLUSTER ON ix_sales"));
    EXPECT_EQ(Operations().lastErrorText,
              "Attempt to alter index ix_sales on Fact Table warehouse.dwh.fact_sales has failed.\n relation does not "
              "exist");
    EXPECT_THAT(InformationRows(), IsEmpty());
}

TEST_F(IndexOperations, RebuildingDropsEachIndexJustBeforeCreatingIt)
{
    odbc->On("WHERE  ih_obj_key = 501")
        .Rows({{"ix_a", std::int64_t {700}, "N", "Daily"}, {"ix_b", std::int64_t {701}, "N", "Daily"}});
    Header first;
    first.name = "ix_a";
    Header second;
    second.name = "ix_b";
    ScriptHeader(first, 700);
    ScriptHeader(second, 701);
    ScriptColumns(700, {{"id", qxtest::Null, qxtest::Null}});
    // With no columns, ix_b cannot be created. That is the one failure counted below, as its
    // failed drop is not counted.
    ScriptColumns(701, {});
    // A drop that fails counts nowhere.
    odbc->On("DROP INDEX dwh.ix_b").Fails("42704", "index does not exist");
    int32_t created = -1, failed = -1, dropped = -1;
    EXPECT_TRUE(Operations().BuildIndexes(Table(10), true, created, failed, dropped));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(dropped, 1);
    // The drops and creates alternate, so an index is missing only while it is being rebuilt, and
    // a problem with ix_b leaves the finished ix_a in place.
    EXPECT_THAT(
        TargetStatements(),
        ElementsAre("DROP INDEX dwh.ix_a ;", "CREATE INDEX ix_a ON dwh.fact_sales (id);", "DROP INDEX dwh.ix_b ;"));

    // On an index object the selection is the index itself.
    structQxlObject index = Table(10);
    index.objectKey = indexKey;
    index.objectType = 10;
    EXPECT_TRUE(Operations().CreateIndexes(index, false, created, failed, dropped));
    EXPECT_THAT(StatementsWith("ih_rebuild_freq FROM   dbo.qx_index_header WHERE  ih_index_key = 700"), SizeIs(1));

    odbc->On("dbo.qx_index_header WHERE  ih_obj_key = 501").Fails("08S01", "Communication link failure");
    EXPECT_FALSE(Operations().RebuildIndexes(Table(10), false, true, created, failed, dropped, false, false));
    // No count goes below zero, so a sum of 0 means that each of the three is 0 after the
    // unreadable list.
    EXPECT_EQ(created + failed + dropped, 0);
}

TEST_F(IndexOperations, HiveAndCustomDatabasesTakeTheirRoutes)
{
    ScriptHeader(Header {});
    ScriptVrnService(connection, "vrn12");
    // With true, Hive's create and drop run as VRN actions 2 and 1; with false the service is
    // asked for the DDL and nothing is run.
    EXPECT_TRUE(Operations().CreateIndex(Table(8), indexKey, true));
    EXPECT_TRUE(Operations().DropIndex(Table(8), indexKey, true));
    EXPECT_TRUE(Operations().CreateIndex(Table(8), indexKey, false));
    EXPECT_TRUE(Operations().DropIndex(Table(8), indexKey, false));
    EXPECT_THAT(services.requests,
                ElementsAre("vrn vrn12 action 2 on 700", "vrn vrn12 action 1 on 700", "vrn vrn12 create ddl 700 0 0",
                            "vrn vrn12 drop ddl 700"));
    // One progress line for two creates: the call that merely fetches DDL shows none. The log rows
    // below follow the same rule.
    EXPECT_THAT(View().With("BeginProgress: Creating"), ElementsAre("BeginProgress: Creating Index ix_sales.|0"));
    EXPECT_THAT(InformationRows(), ElementsAre(HasSubstr("|ix_sales created.|"), HasSubstr("|ix_sales dropped.|")));

    services.vrnSucceeds = false;
    EXPECT_FALSE(Operations().CreateIndex(Table(8), indexKey, true));
    EXPECT_THAT(View().With("ShowError"), ElementsAre("ShowError: VRN failed"));

    // A custom database renders the table's template for the index's own
    // identity, and builds the statement when there is none.
    SetUp();
    ScriptHeader(Header {});
    ScriptColumns(indexKey, {{"id", qxtest::Null, qxtest::Null}});
    // The template hangs on the table (501), yet it is evaluated for the index (700, type 10). The
    // drop looks at the table's links as well, finds no template for itself and builds its
    // statement.
    LinkTemplate(tableKey, "index_ddl", "7");
    services.templateDdl = "CREATE INDEX templated";
    EXPECT_TRUE(Operations().CreateIndex(Table(13), indexKey, true));
    EXPECT_TRUE(Operations().DropIndex(Table(13), indexKey, true));
    EXPECT_THAT(services.requests, ElementsAre("evaluate 7 index_ddl for 700/10"));
    EXPECT_THAT(StatementsWith("ta_type = 'L'"),
                ElementsAre(HasSubstr("ta_obj_key = 501"), HasSubstr("ta_obj_key = 501")));
    EXPECT_THAT(TargetStatements(), ElementsAre("CREATE INDEX templated", "DROP INDEX dwh.ix_sales ;"));
}

// A value that cannot stand where its token is fails the drop or create
// its own way before its statement runs: no statement, no row of success,
// no stamp.
TEST_F(IndexOperations, ARefusedValueFailsTheDropOrCreateBeforeItsStatementRuns)
{
    struct Case {
        const char* name;
        Header header;
        // DropIndex and CreateIndex share this signature, so one table of cases can run either.
        bool (Quorix::TargetAccess::TargetOperations::*run)(structQxlObject, int32_t, bool);
    };
    Header named;
    // The token sits in the name, which the drop must write into its statement; the create below
    // meets it in the filter instead.
    named.name = "ix_$Pbatch$";
    Header filtered;
    filtered.where = "batch = $Pbatch$";
    const Case cases[] = {
        {"a drop by the index's name", named, &Quorix::TargetAccess::TargetOperations::DropIndex},
        {"a create with a filter", filtered, &Quorix::TargetAccess::TargetOperations::CreateIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ScriptRefusedBatch();
        ScriptHeader(c.header);
        ScriptColumns(indexKey, {{"id", qxtest::Null, qxtest::Null}});
        // Starts as true, so false can only come from the call, and a call that threw would not
        // pass for a refusal.
        bool done = true;
        EXPECT_NO_THROW(done = (Operations().*c.run)(Table(7), indexKey, true));
        EXPECT_FALSE(done);
        ExpectBatchRefused();
        EXPECT_THAT(TargetStatements(), IsEmpty());
        EXPECT_EQ(Operations().outputText, "");
        EXPECT_THAT(InformationRows(), IsEmpty());
        EXPECT_THAT(StatementsWith("ih_rebuilt"), IsEmpty());
    }
}

}  // namespace
