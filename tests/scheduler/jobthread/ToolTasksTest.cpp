// Cube tasks (result codes 4 to 7) and Integration Services loads (14)
// through the job thread, against the stand-in tools and the scripted
// repository: the next exchange carries what the tool's log said, its
// further lines become audit rows, and a tool past its time limit is
// stopped with what it started and fails its task.

#include <chrono>
#include <filesystem>

#include "tasks/cube/CubeTask.h"
#include "tasks/ssis/SsisTask.h"
#include "tests/fixtures/ProcessState.h"
#include "tests/scheduler/jobthread/ExecutorThreadTest.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"

namespace {

using qxtest::Null;
using qxtest::Row;
using qxtest::ToolProgramStandIn;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace Quorix::Odbc;

class ToolTasksTest : public ExecutorThreadTest {
protected:
    ToolTasksTest()
    {
        settings.programDirectory = ToolProgramStandIn::Directory();
        UseDatabaseSystem("QXMETA", "Microsoft SQL Server", "15.0");
        EXPECT_TRUE(scheduler.ConnectODBC());
        runState.running = true;
    }

    // Task 11 of job 7 on object 44 of the type given, then job end.
    void TaskOn(const std::string& code, std::int32_t objectType)
    {
        ExchangeTask(code, "sales", objectType);
        odbc.On("qx_load_tab WHERE")
            .Rows({DetailRow({"sales", "Display", "Described", Null, "", "", 1, 2, 3, 4, 0, "N"})});
    }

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
        EXPECT_THAT(Report(), HasSubstr("('nightly','sales','REJOIN',0,42,7,11,-1,N'Cube processed with warnings',"));
        EXPECT_THAT(StatementsWith("QxWrkAudit("),
                    ElementsAre(HasSubstr("N'I',N'nightly',N'sales', 42 ,N'it''s a note'")));
    }
}

// What keeps a cube tool from running or its log from being read is named
// in the task's message: a folder at the log's name (which carries no run
// sequence, so it would fail every later run too) and a FIFO in the log's
// place.
TEST_F(ToolTasksTest, CubeTaskMessagesNameWhatIsAtTheLogsName)
{
    const std::string log = folder / "qxl_cube_process_7_11_44.log";
    const auto runCube = [this] {
        odbc.Reset();
        TaskOn("5", 23);
        odbc.On("SELECT oo_type_key FROM qx_obj_object WHERE oo_obj_key = 44").Rows({{23}});
        odbc.On("qx_olap_cube").Rows({{""}});
        RunThread();
    };
    std::filesystem::create_directory(log);
    runCube();
    const std::string notStarted =
        "Unexpected system error when executing program QxlCube10.exe: Cannot open " + log + ": Is a directory";
    EXPECT_THAT(Report(), HasSubstr(",11,-2,N'" + notStarted + "',"));
    EXPECT_THAT(LogLines(), Contains(HasSubstr(notStarted)));
    EXPECT_THAT(standIn.Arguments("QxlCube10.exe"), IsEmpty());

    std::filesystem::remove(log);
    standIn.FifoForOutput();
    runCube();
    EXPECT_THAT(Report(), HasSubstr(",11,-2,N'Failure to open Audit file. Err:6 it is a FIFO "));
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
    EXPECT_THAT(Report(), HasSubstr("('nightly','sales','REJOIN',0,42,7,11,1,N'Loaded',"));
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
    standIn.Sleep(600);

    TaskOn("5", 23);
    odbc.On("SELECT oo_type_key FROM qx_obj_object WHERE oo_obj_key = 44").Rows({{23}});
    odbc.On("qx_olap_cube").Rows({{""}});
    RunThread();
    EXPECT_THAT(Report(), HasSubstr(",11,-2,N'Execution of program QxlCube10.exe (process) failed.!!',"));
    EXPECT_TRUE(qxtest::EndsWithin(standIn.Grandchild("QxlCube10.exe")));

    odbc.Reset();
    TaskOn("14", 8);
    odbc.On("qx_table_attributes").Rows({{"SSIS 2017", "64"}});
    RunThread();
    EXPECT_THAT(Report(),
                HasSubstr(",11,-2,N'Execution of application QxlSLD.exe failed! Please check the scheduler "
                          "log-file.',"));
    EXPECT_TRUE(qxtest::EndsWithin(standIn.Grandchild("QxlSLD14_64.exe")));
}

}  // namespace
