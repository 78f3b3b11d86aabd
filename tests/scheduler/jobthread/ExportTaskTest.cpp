// Export tasks (result code 11) through the job thread.

#include "scheduler/jobthread/JobThread.h"
#include "tests/scheduler/ScriptedSchedulerTest.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::Null;
using qxtest::Row;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A qx_dbc_connect row: key, name, type letter, ODBC source, user, work
// directory.
Row ConnectionRow(int key, const std::string& type, const std::string& dataSource, const std::string& workDirectory)
{
    Row row(26, Null);
    row[0] = key;
    row[1] = "Connection " + std::to_string(key);
    row[2] = type;
    row[7] = dataSource;
    row[8] = "reader";
    row[12] = workDirectory;
    return row;
}

class ExportJobClock : public JobThreadClock {
public:
    std::int64_t TickMs() override { return now; }
    void Sleep(std::chrono::milliseconds duration) override { now += duration.count(); }
    std::int64_t now = 1'000'000;
};

class ExportTaskTest : public ScriptedSchedulerTest {
protected:
    ExportTaskTest()
    {
        services.clock = &clock;
        services.runCommand = [](const std::string&) { return std::optional<int>(0); };
        services.executors = &BuiltInTaskExecutors();
        settings.workDirectory = folder.Path() + "/";
        UseDatabaseSystem("QXMETA", "Microsoft SQL Server", "15.0");
        EXPECT_TRUE(scheduler.ConnectODBC());
        runState.running = true;
    }

    void TaskOn()
    {
        odbc.On("Qx_Job_Exec_411").OutParams({"11", "", "7", "11", "sales_export", "44", "", "e1", "e2", ""}).Times(1);
        odbc.On("Qx_Job_Exec_411").OutParams({"1", "", "7", "0", "", "0", "", "", "", ""}).Times(1);
        odbc.On("wtr_action_type, wjr_name").Rows({{7, 42, 44, 3, "nightly", 13}});
        odbc.On("WHERE oo_obj_key = 44").Rows({{44, "sales_export", 13, 0, Null, Null, Null, Null, Null, Null}});
        Row detail {"sales_x", Null, "Described", "dbo", "", Null, 0, 0, 0, 5, 0, Null};
        for (int document = 1; document <= 16; ++document)
            detail.push_back(Null);
        odbc.On("FROM qx_export_tab WHERE et_obj_key = 44").Rows({detail});
    }

    void RunThread()
    {
        const int slot = scheduler.Slots().Reserve();
        JobSlot& s = scheduler.Slots()[slot];
        s.sequence = 42;
        s.jobThreadNumber = 0;
        s.jobName = "nightly";
        s.taskName = "first";
        s.flag = "NEW";
        ASSERT_TRUE(scheduler.ConnectJobSlot(slot));
        scheduler.Slots().AssignThread(slot, scheduler.Slots().NewThreadHandle());
        JobThread thread(scheduler, slot, services);
        EXPECT_EQ(thread.Run(), 1);
    }

    // The export's header, connections, source table and job.
    void ScriptExport()
    {
        odbc.On("from qx_wrk_task_scr_hdr").Rows({{"W", "H", "", folder.Path(), 5, 44, 3, "W", Null, Null}});
        odbc.On("FROM qx_dbc_connect WHERE dc_obj_key = 3 ").Rows({ConnectionRow(3, "W", "ExportDsn", folder.Path())});
        odbc.On("FROM qx_export_col").Rows({{"sales"}});
        odbc.On("WHERE UPPER(oo_name) = 'SALES'").Rows({{60, "sales", 5, 2, 9, 2, "dw", "dbo", "dw", Null}});
        Row fact {"sales", "Display", "Described", Null, "", "", 1, 2, 3, 4, 0, "N"};
        for (int document = 1; document <= 16; ++document)
            fact.push_back(Null);
        odbc.On("qx_fact_tab WHERE").Rows({fact});
        odbc.On("FROM qx_dbc_connect WHERE dc_obj_key = 9 ").Rows({ConnectionRow(9, "O", "SourceDsn", "")});
        odbc.On("WHERE dc_attributes LIKE '%DataWarehouse;%'").Rows({ConnectionRow(1, "O", "QxRepo", "")});
        odbc.On("SELECT wjr_name FROM qx_wrk_job_run WHERE wjr_job_key = 7").Rows({{"nightly"}});
    }

    void ScriptLines(const std::vector<std::string>& lines)
    {
        std::vector<Row> rows;
        for (std::size_t i = 0; i < lines.size(); ++i)
            rows.push_back({5, static_cast<std::int64_t>(i + 1), lines[i]});
        odbc.On("WHERE sl_obj_key = 5").Columns({"sl_obj_key", "sl_line_no", "sl_line"}).Rows(rows);
    }

    std::string Report() const
    {
        const std::vector<std::string> calls = StatementsWith("Qx_Job_Exec_411('");
        return calls.size() < 2 ? std::string() : calls[1];
    }

    ExportJobClock clock;
    JobThreadServices services;
};

TEST_F(ExportTaskTest, ScriptRunsWithTheExportsVariablesAndItsFilesBecomeTheOutcome)
{
    TaskOn();
    ScriptExport();
    ScriptLines({"echo 1", "echo \"Exported $QXL_EXP_TABLE from $QXL_SRC_DSN\"", "echo \"it's a note\"",
                 "echo 'went wrong' >&2"});
    RunThread();
    EXPECT_THAT(Report(), HasSubstr("'REJOIN',0,42,7,11,1,'Exported sales from SourceDsn',"));
    EXPECT_THAT(qxtest::LogRows(odbc, "QxWrkAudit"), ElementsAre("I it's a note"));
    EXPECT_THAT(qxtest::LogRows(odbc, "QxWrkError"), ElementsAre("I went wrong"));
}

TEST_F(ExportTaskTest, StatusTheScriptMayNotReportIsInvalidAndItsOutputGoesToTheErrorLog)
{
    TaskOn();
    ScriptExport();
    ScriptLines({"echo 5", "echo 'half done'", "echo detail"});
    RunThread();
    EXPECT_THAT(Report(), HasSubstr(",11,-3,'Invalid return code 5. half done',"));
    EXPECT_THAT(qxtest::LogRows(odbc, "QxWrkError"), ElementsAre("I 5", "I half done", "I detail"));
}

TEST_F(ExportTaskTest, ScriptWithoutAStatusFailsTheTask)
{
    TaskOn();
    ScriptExport();
    ScriptLines({"true"});
    RunThread();
    EXPECT_THAT(Report(), HasSubstr(",11,-2,'Script ran but no return status',"));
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
         ",11,-2,'Multiple source tables defined for export.',"},
        {"no source table", [this] { odbc.On("FROM qx_export_col WHERE").Rows({}); },
         ",11,-2,'No source tables defined for export.',"},
        {"Unix connection",
         [this] {
             odbc.On("from qx_wrk_task_scr_hdr left join")
                 .Rows({{"U", "H", "", folder.Path(), 5, 44, 3, "W", Null, Null}});
         },
         ",11,-2,'Windows scheduler does not support Unix scripts for selected target',"},
        {"unknown host",
         [this] {
             odbc.On("from qx_wrk_task_scr_hdr left join")
                 .Rows({{"Q", "H", "", folder.Path(), 5, 44, 3, "W", Null, Null}});
         },
         ",11,-2,'Invalid host type Q',"},
        {"no connection",
         [this] {
             odbc.On("from qx_wrk_task_scr_hdr left join")
                 .Rows({{"W", "H", "", folder.Path(), 5, 44, 0, "W", Null, Null}});
         },
         ",11,-2,'No connection set',"},
        {"header unreadable", [this] { odbc.On("from qx_wrk_task_scr_hdr left join").Fails("42S02", "gone"); },
         ",11,-2,'Could not find script in qx_wrk_task_scr_hdr Failed ',"},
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
