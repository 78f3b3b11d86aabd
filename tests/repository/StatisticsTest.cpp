#include "tests/repository/ScriptedReaderTest.h"

#include "common/DatabaseTypes.h"

#include <tuple>

#include "repository/StatisticsCommand.h"

namespace {
class Statistics : public ScriptedReaderTest {
protected:
    static structQxlObject Table(int32_t targetDbType)
    {
        structQxlObject table;
        table.objectKey = 7;
        table.objectType = 5;
        table.targetDbType = targetDbType;
        table.name = "fact_o'x";
        table.schema = "sa'les";
        table.referenceName = "sales.fact_x";
        return table;
    }
};
}  // namespace

TEST_F(Statistics, BuiltInCommandsOfEachDatabaseType)
{
    struct Case {
        int32_t dbType;
        int action;
        std::string command;
    };
    const Case cases[] = {
        {2, 12, "UPDATE STATISTICS sales.fact_x WITH SAMPLE 3 PERCENT "},
        {2, 13, "UPDATE STATISTICS sales.fact_x WITH FULLSCAN "},
        {3, 11,
         "CALL SYSPROC.ADMIN_CMD('RUNSTATS ON TABLE sales.fact_x  WITH DISTRIBUTION AND DETAILED INDEXES ALL ')"},
        {3, 14, "CALL SYSPROC.ADMIN_CMD('RUNSTATS ON TABLE sales.fact_x ')"},
        {4, 13, "COLLECT STATISTICS ON sales.fact_x "},
        {5, 11, "ANALYZE TABLE sales.fact_x COMPUTE STATISTICS "},
        {5, 12, "ANALYZE TABLE sales.fact_x ESTIMATE STATISTICS SAMPLE 3 PERCENT "},
        {5, 13, "BEGIN dbms_stats.gather_table_stats(ownname=>'sa''les', tabname=>'fact_o''x' , cascade=>TRUE); END;"},
        {5, 14,
         "BEGIN dbms_stats.gather_table_stats(ownname=>'sa''les', tabname=>'fact_o''x' ,estimate_percent=>'3' "
         ", cascade=>TRUE); END;"},
        {6, 11, "GENERATE STATISTICS ON sales.fact_x "},
        {7, 13, "ANALYZE sales.fact_x "},
        {10, 11, "ANALYZE sales.fact_x "},
        {8, 13, ""},
    };
    for (const auto& c : cases) {
        std::string command = "stale";
        EXPECT_TRUE(meta->GetStatisticsCommand(Table(c.dbType), c.action, command, {c.dbType, {}}))
            << meta->LastErrorText();
        EXPECT_EQ(command, c.command) << c.dbType << "/" << c.action;
    }
    EXPECT_EQ(StatementsWith("WHERE ta_obj_key = 7 AND ta_type = 'S' ").front(),
              "SELECT ta_text_6 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7 AND ta_type = 'S' ;");
}

TEST_F(Statistics, SamplingRefusedWhereTheDatabaseHasNone)
{
    const std::pair<int32_t, std::string> cases[] = {
        {4, "Quick Statistics/Analyze (Sampling) not available for Teradata Tables"},
        {6, "Quick Statistics/Analyze (Sampling) not available for Netezza Tables"},
        {7, "Quick Statistics/Analyze (Sampling) not available for Greenplum Tables"},
    };
    for (const auto& [dbType, message] : cases) {
        std::string command;
        EXPECT_FALSE(meta->GetStatisticsCommand(Table(dbType), 12, command, {dbType, {}}));
        EXPECT_EQ(meta->LastErrorText(), message);
    }
}

TEST_F(Statistics, StoredCommandsWinAndAreExpanded)
{
    odbc->On("SELECT ta_text_7 FROM dbo.qx_table_attributes WHERE ta_obj_key = 7")
        .Columns({"t"})
        .Rows({{"  STATS ON $TABLE$ 'x' $PDAYS$  "}});
    odbc->On("UPPER(LTRIM(RTRIM('DAYS')))").Columns({"v"}).Rows({{"30"}});
    std::string command;
    ASSERT_TRUE(meta->GetStatisticsCommand(Table(3), 13, command, {DatabaseType::Db2, {}}));
    EXPECT_EQ(command, "CALL SYSPROC.ADMIN_CMD('STATS ON fact_o''x ''x'' 30')");
    EXPECT_TRUE(StatementsWith("ta_obj_key = 0").empty());

    odbc->Reset();
    odbc->On("ta_obj_key = 0 AND ta_type = 'S'").Columns({"t"}).Rows({{"DEFAULT $SCHEMA$"}});
    ASSERT_TRUE(meta->GetStatisticsCommand(Table(2), 13, command, {DatabaseType::SqlServer, {}}));
    EXPECT_EQ(command, "DEFAULT sa'les");
}

TEST_F(Statistics, IndexesUseTheirOwningTable)
{
    structQxlObject index = Table(2);
    index.objectType = 10;
    index.name = "ix_sales";
    odbc->On("ta_obj_key = 0 AND ta_type = 'S'").Columns({"t"}).Rows({{qxtest::Null}});
    std::string command;
    EXPECT_FALSE(meta->GetStatisticsCommand(index, 13, command, {DatabaseType::SqlServer, {}}));
    EXPECT_EQ(OnlyStatementWith("ta_obj_key = 0"),
              "SELECT ta_text_11 FROM dbo.qx_table_attributes WHERE ta_obj_key = 0 AND ta_type = 'S' ;");
}

// An index's statistics name the index on its table: Teradata reads a bare
// name as a table's.
TEST_F(Statistics, BuiltInCommandsOfAnIndexNameItsTable)
{
    structQxlObject table = Table(4);
    structQxlObject index = table;
    index.objectType = 10;
    index.name = "ix_sales";
    index.referenceName = "ix_sales";
    const std::tuple<int32_t, int32_t, std::string> cases[] = {
        {4, 13, "COLLECT STATISTICS INDEX ix_sales ON sales.fact_x "},
        {4, 14, "COLLECT STATISTICS USING SAMPLE INDEX ix_sales ON sales.fact_x "},
        {2, 13, "UPDATE STATISTICS sales.fact_x ix_sales WITH FULLSCAN "},
        {3, 13, "RUNSTATS ON TABLE sales.fact_x FOR INDEXES ix_sales"},
    };
    for (const auto& [dbType, action, expected] : cases) {
        index.targetDbType = table.targetDbType = dbType;
        std::string command;
        std::string error;
        EXPECT_TRUE(BuiltInStatisticsCommand(index, table, action, command, error)) << error;
        EXPECT_EQ(command, expected) << dbType << "/" << action;
    }
}
