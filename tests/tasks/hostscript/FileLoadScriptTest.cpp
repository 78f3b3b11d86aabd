// Load scripts of flat-file loads on SQL Server and DB2 repositories: the
// texts sent and the row counts read, over the scripted repository; host
// commands run for real.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/hostscript/FileLoadScript.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::Null;
using qxtest::StatementsWith;
using testing::ElementsAre;

class FileLoadScriptTest : public testing::Test {
protected:
    FileLoadScriptTest() : odbc(qxtest::UseScriptedOdbc()) { Use(2, ""); }

    void Use(std::int32_t repositoryType, const std::string& qualifier)
    {
        task = std::make_unique<qxtest::ScriptTaskHarness>("QxRepo", "qxuser", repositoryType, qualifier);
        task->context.header.workDirectory = folder.Path();
        task->context.loadFile.dataFilePath = "/data/sales.csv";
    }

    void Lines(std::vector<qxtest::Row> rows) { odbc.On("from ").Rows(std::move(rows)); }

    qxtest::ScriptedOdbcBackEnd& odbc;
    TempFolder folder;
    std::unique_ptr<qxtest::ScriptTaskHarness> task;
};

TEST_F(FileLoadScriptTest, SqlServerRunsHostCommandsThenTheSqlAndAddsUpTheRows)
{
    Lines({{"--QX_HOST_CMD echo one > " + folder / "out.txt"},
           {"BULK INSERT t FROM '/data/sales.csv'"},
           {Null},
           {" WITH (TABLOCK)"},
           {"--QX_HOST_CMD echo two >> " + folder / "out.txt"}});
    odbc.On("BULK INSERT").RowCount(10000).ThenRowCount(10000).ThenRowCount(523);
    ASSERT_TRUE(RunFileLoadScript(task->context));

    EXPECT_EQ(task->exchange.status, 1);
    EXPECT_EQ(task->exchange.message, "20523 rows loaded from /data/sales.csv");
    EXPECT_THAT(odbc.Statements(),
                ElementsAre("Select wtsl_line from qx_wrk_task_scr_line where wtsl_job_key = 5 and wtsl_task_key = 7 "
                            "and wtsl_sequence = 99 order by wtsl_line_no;",
                            "BULK INSERT t FROM '/data/sales.csv' WITH (TABLOCK)"));
    EXPECT_EQ(ReadWholeFile(folder / "out.txt"), "one\ntwo\n");
    // The batch file stays for the next run to overwrite.
    EXPECT_EQ(ReadWholeFile(folder / "qxl99j5t7h0.bat"),
              "echo one > " + folder / "out.txt" + "\necho two >> " + folder / "out.txt" + "\n");
}

TEST_F(FileLoadScriptTest, Db2ReadsRowsLoadedAndRemovesItsMessages)
{
    Use(3, "META.");
    Lines({{"CALL SYSPROC.ADMIN_CMD('LOAD FROM x OF DEL INSERT INTO t')"}});
    odbc.On("ADMIN_CMD")
        .Columns({"ROWS_READ", "ROWS_SKIPPED", "ROWS_LOADED", "MSG_REMOVAL"})
        .Rows({{"12", "0", "12", Null}, {"3", "0", "3", "CALL SYSPROC.ADMIN_REMOVE_MSGS('7')"}});
    ASSERT_TRUE(RunFileLoadScript(task->context));

    EXPECT_EQ(task->exchange.message, "15 rows loaded from /data/sales.csv");
    EXPECT_THAT(StatementsWith(odbc, "qx_wrk_task_scr_line"),
                ElementsAre(testing::HasSubstr("from META.qx_wrk_task_scr_line where")));
    EXPECT_EQ(StatementsWith(odbc, "ADMIN_REMOVE_MSGS").size(), 1u);

    // Without a ROWS_LOADED column the count is empty.
    odbc.Reset();
    Lines({{"CALL SYSPROC.ADMIN_CMD('LOAD FROM y OF DEL INSERT INTO t')"}});
    odbc.On("LOAD FROM y").Columns({"MSG"}).Rows({{"done"}});
    ASSERT_TRUE(RunFileLoadScript(task->context));
    EXPECT_EQ(task->exchange.message, " rows loaded from /data/sales.csv");
}

TEST_F(FileLoadScriptTest, FailuresStopTheTask)
{
    const struct {
        const char* name;
        std::vector<qxtest::Row> lines;
        std::function<void(qxtest::ScriptedOdbcBackEnd&)> script;
        std::string message;
        std::size_t sqlRuns;
    } cases[] = {
        {"script lines cannot be read",
         {},
         [](auto& o) { o.On("from qx_wrk").Fails("42S02", "gone"); },
         "Could not find script in qx_wrk_task_scr_line ",
         0},
        {"a host command fails",
         {{"--QX_HOST_CMD exit 3"}, {"BULK INSERT t FROM '/data/t.csv'"}},
         [](auto&) {},
         "Error executing script for file load (" + folder / "qxl99j5t7h0.bat" + "), return code 3",
         0},
        {"the SQL fails",
         {{"BULK INSERT t FROM '/data/t.csv'"}},
         [](auto& o) { o.On("BULK").Fails("42000", "Cannot bulk load. The file " + std::string(300, 'x')); },
         "Error executing file load script (Bulk insert). Cannot bulk load. The file " + std::string(173, 'x'),
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        task->exchange.status = 1;
        Lines(c.lines);
        c.script(odbc);
        EXPECT_FALSE(RunFileLoadScript(task->context));
        EXPECT_EQ(task->exchange.status, -2);
        EXPECT_EQ(task->exchange.message, c.message);
        EXPECT_EQ(StatementsWith(odbc, "BULK").size(), c.sqlRuns);
    }
}

TEST(FileLoadScriptLines, HostCommandsAndSqlText)
{
    const FileLoadScript script = SplitFileLoadScript(
        {"--QX_HOST_CMD ", "--QX_HOST_CMD  copy a b", "select 1", "--qx_host_cmd x", "--QX_HOST_CMD mv c d"});
    EXPECT_EQ(script.hostCommands, (std::vector<std::string> {" copy a b", "mv c d"}));
    EXPECT_EQ(script.sql, "--QX_HOST_CMD select 1--qx_host_cmd x");
    EXPECT_EQ(SplitFileLoadScript({"--QX_HOST_CMD ls"}).sql, "");
}

TEST(FileLoadScriptRows, SumOfWholeNumbersElseTheLastValue)
{
    EXPECT_EQ(SumRowCounts({"5", "7"}), "12");
    EXPECT_EQ(SumRowCounts({"5", "n/a"}), "n/a");
    EXPECT_EQ(SumRowCounts({}), "");
}

}  // namespace
