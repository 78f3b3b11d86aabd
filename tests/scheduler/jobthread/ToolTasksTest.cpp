// Cube tasks (result codes 4 to 7) and Integration Services loads (14)
// through the job thread, against the stand-in tools and the scripted
// repository: the next exchange carries what the tool's log said, its
// further lines become audit rows, and a tool past its time limit is
// stopped with what it started and fails its task.

#include <chrono>

#include "scheduler/jobthread/JobThread.h"
#include "tasks/cube/CubeTask.h"
#include "tasks/ssis/SsisTask.h"
#include "tests/scheduler/ScriptedSchedulerTest.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"

namespace {

using qxtest::Null;
using qxtest::Row;
using qxtest::ToolProgramStandIn;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace Quorix::Odbc;

// The job thread's waits pass at once.
class InstantJobClock : public JobThreadClock {
public:
    std::int64_t TickMs() override { return now; }
    void Sleep(std::chrono::milliseconds duration) override { now += duration.count(); }
    std::int64_t now = 1'000'000;
};

class ToolTasksTest : public ScriptedSchedulerTest {
protected:
    ToolTasksTest()
    {
        services.clock = &clock;
        services.runCommand = [](const std::string&) { return std::optional<int>(0); };
        services.executors = &BuiltInTaskExecutors();
        settings.programDirectory = ToolProgramStandIn::Directory();
        settings.workDirectory = folder.Path() + "/";
        UseDatabaseSystem("QXMETA", "Microsoft SQL Server", "15.0");
        EXPECT_TRUE(scheduler.ConnectODBC());
        runState.running = true;
    }

    // Task 11 of job 7 on object 44 of the type given, then job end.
    void TaskOn(const std::string& code, std::int32_t objectType)
    {
        odbc.On("Qx_Job_Exec_411").OutParams({code, "", "7", "11", "sales", "44", "", "e1", "e2", ""}).Times(1);
        odbc.On("Qx_Job_Exec_411").OutParams({"1", "", "7", "0", "", "0", "", "", "", ""}).Times(1);
        odbc.On("wtr_action_type, wjr_name").Rows({{7, 42, 44, 3, "nightly", objectType}});
        odbc.On("WHERE oo_obj_key = 44").Rows({{44, "sales", objectType, 0, Null, Null, Null, Null, Null, Null}});
        Row detail {"sales", "Display", "Described", Null, "", "", 1, 2, 3, 4, 0, "N"};
        for (int document = 1; document <= 16; ++document)
            detail.push_back(Null);
        odbc.On("qx_load_tab WHERE").Rows({detail});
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
        EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
    }

    // What the exchange after the task sent: "flag',0,42,7,11,status,'message'".
    std::string Report() const
    {
        const std::vector<std::string> calls = StatementsWith("Qx_Job_Exec_411('");
        return calls.size() < 2 ? std::string() : calls[1];
    }

    InstantJobClock clock;
    JobThreadServices services;
    ToolProgramStandIn standIn;
};

TEST_F(ToolTasksTest, CubeCodesRunTheirToolAndReportItsLog)
{
    const char* words[] = {"create", "process", "process_all_cube_dim", "process_all_db_dim"};
    for (int code = 4; code <= 7; ++code) {
        SCOPED_TRACE(code);
        odbc.Reset();
        TaskOn(std::to_string(code), 23);
        odbc.On("SELECT oo_type_key FROM qx_obj_object WHERE oo_obj_key = 44").Rows({{23}});
        odbc.On("qx_olap_cube").Rows({{"MsasDbClientVersion~=4;2016"}});
        standIn.Output("-1\nCube processed with warnings\nit's a note\n");
        RunThread();
        EXPECT_EQ(standIn.Arguments("QxlCube13.exe").at(1), words[code - 4]);
        EXPECT_THAT(Report(), HasSubstr("('nightly','sales','REJOIN',0,42,7,11,-1,'Cube processed with warnings',"));
        EXPECT_THAT(StatementsWith("QxWrkAudit("), ElementsAre(HasSubstr("'I','nightly','sales', 42 ,'it''s a note'")));
    }
}

TEST_F(ToolTasksTest, IntegrationServicesLoadRunsTheLoaderOfTheVersionSetting)
{
    TaskOn("14", 8);
    odbc.On("qx_table_attributes").Rows({{"SSIS 2008", "32"}});
    standIn.Output("1\nLoaded\n");
    RunThread();
    const std::vector<std::string> words = standIn.Arguments("QxlSLD10_32.exe");
    ASSERT_EQ(words.size(), 14u);
    EXPECT_THAT(std::vector<std::string>(words.begin() + 7, words.end() - 1),
                ElementsAre("sales", "42", "11", "44", folder.Path(), "9"));
    EXPECT_THAT(Report(), HasSubstr("('nightly','sales','REJOIN',0,42,7,11,1,'Loaded',"));
}

TEST_F(ToolTasksTest, ToolPastItsTimeLimitFailsItsTask)
{
    TaskExecutorTable executors;
    executors.Set(
        5, [](TaskContext& context, std::int32_t code) { RunCubeTask(context, code, std::chrono::milliseconds(300)); });
    executors.Set(14, [](TaskContext& context, std::int32_t) {
        RunIntegrationServicesTask(context, std::chrono::milliseconds(300));
    });
    services.executors = &executors;
    standIn.Output("1\nfinished\n");
    standIn.Sleep(30);

    TaskOn("5", 23);
    odbc.On("SELECT oo_type_key FROM qx_obj_object WHERE oo_obj_key = 44").Rows({{23}});
    odbc.On("qx_olap_cube").Rows({{""}});
    RunThread();
    EXPECT_THAT(Report(), HasSubstr(",11,-2,'Execution of program QxlCube10.exe (process) failed.!!',"));
    EXPECT_TRUE(ToolProgramStandIn::Ended(standIn.Grandchild("QxlCube10.exe")));

    odbc.Reset();
    TaskOn("14", 8);
    odbc.On("qx_table_attributes").Rows({{"SSIS 2017", "64"}});
    RunThread();
    EXPECT_THAT(Report(),
                HasSubstr(",11,-2,'Execution of application QxlSLD.exe failed! Please check the scheduler "
                          "log-file.',"));
    EXPECT_TRUE(ToolProgramStandIn::Ended(standIn.Grandchild("QxlSLD14_64.exe")));
}

}  // namespace
