// Export tasks (result code 11) through the job thread.

#include "tests/fixtures/SmallFileSystem.h"
#include "tests/scheduler/jobthread/ExecutorThreadTest.h"

namespace {

using qxtest::ConnectionRow;
using qxtest::Null;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ExportTaskTest : public ExecutorThreadTest {
protected:
    ExportTaskTest()
    {
        UseDatabaseSystem("QXMETA", "Microsoft SQL Server", "15.0");
        EXPECT_TRUE(scheduler.ConnectODBC());
        runState.running = true;
    }

    void TaskOn()
    {
        ExchangeTask("11", "sales_export", 13);
        odbc.On("FROM qx_export_tab WHERE et_obj_key = 44")
            .Rows({DetailRow({"sales_x", Null, "Described", "dbo", "", Null, 0, 0, 0, 5, 0, Null})});
    }

    // The export's header, connections, source table and job.
    void ScriptExport()
    {
        odbc.On("from qx_wrk_task_scr_hdr").Rows({{"W", "H", "", folder.Path(), 5, 44, 3, "W", Null, Null}});
        odbc.On("FROM qx_dbc_connect WHERE dc_obj_key = 3 ").Rows({ConnectionRow(3, "W", "ExportDsn", folder.Path())});
        odbc.On("FROM qx_export_col").Rows({{"sales"}});
        odbc.On("WHERE UPPER(oo_name) = 'SALES'").Rows({{60, "sales", 5, 2, 9, 2, "dw", "dbo", "dw", Null}});
        odbc.On("qx_fact_tab WHERE")
            .Rows({DetailRow({"sales", "Display", "Described", Null, "", "", 1, 2, 3, 4, 0, "N"})});
        odbc.On("FROM qx_dbc_connect WHERE dc_obj_key = 9 ").Rows({ConnectionRow(9, "O", "SourceDsn", "")});
        odbc.On("WHERE dc_attributes LIKE '%DataWarehouse;%'").Rows({ConnectionRow(1, "O", "QxRepo", "")});
        odbc.On("SELECT wjr_name FROM qx_wrk_job_run WHERE wjr_job_key = 7").Rows({{"nightly"}});
    }

    void ScriptLines(const std::vector<std::string>& lines) { qxtest::ScriptLines(odbc, 5, lines); }

    std::string Report() const
    {
        const std::vector<std::string> calls = StatementsWith("Qx_Job_Exec_411('");
        return calls.size() < 2 ? std::string() : calls[1];
    }
};

TEST_F(ExportTaskTest, ScriptRunsWithTheExportsVariablesAndItsFilesBecomeTheOutcome)
{
    TaskOn();
    ScriptExport();
    ScriptLines({"echo 1", "echo \"Exported $QXL_EXP_TABLE from $QXL_SRC_DSN\"", "echo \"it's a note\"",
                 "echo 'went wrong' >&2"});
    RunThread();
    EXPECT_THAT(Report(), HasSubstr("'REJOIN',0,42,7,11,1,N'Exported sales from SourceDsn',"));
    EXPECT_THAT(AuditRows(), ElementsAre("I it's a note"));
    EXPECT_THAT(ErrorRows(), ElementsAre("I went wrong"));
}

TEST_F(ExportTaskTest, StatusTheScriptMayNotReportIsInvalidAndItsOutputGoesToTheErrorLog)
{
    TaskOn();
    ScriptExport();
    ScriptLines({"echo 5", "echo 'half done'", "echo detail"});
    RunThread();
    EXPECT_THAT(Report(), HasSubstr(",11,-3,N'Invalid return code 5. half done',"));
    EXPECT_THAT(ErrorRows(), ElementsAre("I 5", "I half done", "I detail"));
}

TEST_F(ExportTaskTest, ScriptWithoutAStatusFailsTheTask)
{
    TaskOn();
    ScriptExport();
    ScriptLines({"true"});
    RunThread();
    EXPECT_THAT(Report(), HasSubstr(",11,-2,N'Script ran but no return status',"));
}

TEST_F(ExportTaskTest, OutputCutByAFullDiskFailsTheExport)
{
    qxtest::SmallFileSystem disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system can be mounted here";
    settings.workDirectory = disk.Path() + "/";
    TaskOn();
    ScriptExport();
    // About 140 KB of audit lines for a file system of 64 KB, from a script
    // that ends well all the same.
    ScriptLines({"echo 1", "echo Exported",
                 "seq 2000 | sed 's/^/an audit line of an export that fills the disk, number /'", "exit 0"});
    RunThread();
    const std::string failure =
        "The script output file " + disk.Path() + "/qxl42j7t11h0a.aud may be incomplete: No space left on device";
    EXPECT_THAT(Report(), HasSubstr(",11,-2,N'" + failure + "',"));
    EXPECT_THAT(ErrorRows(), testing::Contains("I " + failure));
}

TEST_F(ExportTaskTest, LookupFailuresStopBeforeAnyScriptIsWritten)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* expected;
    };
    const Case cases[] = {
        {"two source tables",
         [this] {
             odbc.On("FROM qx_export_col WHERE").Rows({{"sales"}, {"returns"}});
         },
         ",11,-2,N'Multiple source tables defined for export.',"},
        {"no source table", [this] { odbc.On("FROM qx_export_col WHERE").Rows({}); },
         ",11,-2,N'No source tables defined for export.',"},
        {"Unix connection",
         [this] {
             odbc.On("from qx_wrk_task_scr_hdr left join")
                 .Rows({{"U", "H", "", folder.Path(), 5, 44, 3, "W", Null, Null}});
         },
         ",11,-2,N'Windows scheduler does not support Unix scripts for selected target',"},
        {"unknown host",
         [this] {
             odbc.On("from qx_wrk_task_scr_hdr left join")
                 .Rows({{"Q", "H", "", folder.Path(), 5, 44, 3, "W", Null, Null}});
         },
         ",11,-2,N'Invalid host type Q',"},
        {"no connection",
         [this] {
             odbc.On("from qx_wrk_task_scr_hdr left join")
                 .Rows({{"W", "H", "", folder.Path(), 5, 44, 0, "W", Null, Null}});
         },
         ",11,-2,N'No connection set',"},
        {"header unreadable", [this] { odbc.On("from qx_wrk_task_scr_hdr left join").Fails("42S02", "gone"); },
         ",11,-2,N'Could not find script in qx_wrk_task_scr_hdr Failed ',"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        UseDatabaseSystem("QXMETA", "Microsoft SQL Server", "15.0");
        ASSERT_TRUE(scheduler.ConnectODBC());
        TaskOn();
        ScriptExport();
        c.arrange();
        RunThread();
        EXPECT_THAT(Report(), HasSubstr(c.expected));
        EXPECT_THAT(StatementsWith("qx_scr_line"), IsEmpty());
    }
}

}  // namespace
