// Cube tasks (result codes 4 to 7) over the stand-in cube tools and the
// scripted repository: the tool's argument vector, its log as the task's
// status, message and audit rows, the object key found by name, and the
// failures before, during and after the run.

#include <chrono>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/cube/CubeTask.h"
#include "tests/fixtures/ProcessState.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::LogRows;
using qxtest::ToolProgramStandIn;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

constexpr const char* ProcessFailed = "Execution of program QxlCube10.exe (process) failed.!!";

class CubeTaskTest : public testing::Test {
protected:
    explicit CubeTaskTest(std::int32_t repositoryType = 2, const std::string& qualifier = "")
        : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", repositoryType, qualifier)
    {
        task.settings.workDirectory = folder.Path() + "/";
        task.settings.programDirectory = ToolProgramStandIn::Directory();
        task.settings.repositoryType = repositoryType;
        task.objectKeyField = 44;
        ScriptCube();
    }

    // Object 44, an OLAP cube whose connection names no client version
    // (QxlCube10.exe), or none when withConnection is false.
    void ScriptCube(bool withConnection = true)
    {
        odbc.Reset();
        odbc.On("oo_obj_key = 44").Rows({{23}});
        if (withConnection)
            odbc.On("qx_olap_cube").Rows({{""}});
        else
            odbc.On("qx_olap_cube").Rows({});
    }

    void Run(std::int32_t code, std::optional<std::chrono::milliseconds> limit = std::nullopt)
    {
        RunCubeTask(task.context, code, limit);
    }

    std::vector<std::string> Arguments() const { return standIn.Arguments("QxlCube10.exe"); }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    TempFolder folder;
    ToolProgramStandIn standIn;
};

TEST_F(CubeTaskTest, EachCodeHandsItsOperationToTheTool)
{
    struct Case {
        std::int32_t code;
        const char* word;
        const char* log;
        const char* called;
        const char* returned;
        const char* failure;
    };
    const Case cases[] = {
        {4, "create", "qxl_cube_create_5_7_44.log", "CUBE create called for Job 5, Task 7, Seq 99",
         "CUBE create returned 0 for Job 5, Task 7, Seq 99",
         "Execution of application QxlCube10.exe failed! Please check the scheduler log-file."},
        {5, "process", "qxl_cube_process_5_7_44.log", "CUBE process called for Job 5, Task 7, Seq 99",
         "CUBE process returned 0 for Job 5, Task 7, Seq 99", ProcessFailed},
        {6, "process_all_cube_dim", "qxl_cube_process_dim_5_7_44.log", "CUBE process called for Job 5, Task 7, Seq 99",
         "CUBE process cube dim returned 0 for Job 5, Task 7, Seq 99",
         "Execution of program QxlCube10.exe (process dim) failed.!!"},
        {7, "process_all_db_dim", "qxl_cube_process_db_dim_5_7_44.log",
         "CUBE process database dim called for Job 5, Task 7, Seq 99",
         "CUBE process db dim returned 0 for Job 5, Task 7, Seq 99",
         "Execution of program QxlCube10.exe (process db dim) failed.!!"},
    };
    // A log of a status line alone keeps the failure message.
    standIn.Output("1\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Run(c.code);
        EXPECT_EQ(
            Arguments(),
            (std::vector<std::string> {ToolProgramStandIn::Directory() + "QxlCube10.exe", c.word, "QXENV~ZIV_META_DSN~",
                                       "QXENV~ZIV_META_USER~", "QXENV~ZIV_META_PWD~", "task1", "5", "7", "44",
                                       "QXENV~ZIV_META_SCHEMA~", "QXENV~ZIV_META_DSN_ARCH~"}));
        EXPECT_TRUE(std::filesystem::exists(folder / c.log));
        EXPECT_TRUE(task.Logged(std::string("9 99/0 ") + c.called));
        EXPECT_TRUE(task.Logged(std::string("9 99/0 ") + c.returned));
        EXPECT_EQ(task.exchange.status, 1);
        EXPECT_EQ(task.exchange.message, c.failure);
    }
    // The tool learns the repository from its own environment.
    EXPECT_THAT(standIn.Environment("QxlCube10.exe"), Contains("ZIV_META_DSN=QxRepo"));
}

TEST_F(CubeTaskTest, LogGivesStatusMessageAndAuditRows)
{
    struct Case {
        const char* output;
        std::int32_t status;
        const char* message;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"echo off\r\n@echo off\r\n1\r\nCube processed\r\n", 1, "Cube processed", {}},
        {"-1\nwarned\n\nfirst\nit's second\n", -1, "warned", {"I first", "I it's second"}},
        {"processed\nfine\n", 0, "fine", {}},
        {"", -2, ProcessFailed, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ScriptCube();
        standIn.Output(c.output);
        Run(5);
        EXPECT_EQ(task.exchange.status, c.status);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_EQ(LogRows(odbc, "QxWrkAudit"), c.rows);
    }

    // A failed audit row is logged with the code's numbered line.
    odbc.On("{call QxWrkAudit(").Fails("42000", "refused");
    standIn.Output("1\nok\nnote\n");
    Run(6);
    EXPECT_TRUE(task.Logged("2 99/0 note"));
    EXPECT_TRUE(task.Logged("2 99/0 QxWrkAudit write error5."));
    EXPECT_EQ(task.exchange.status, 1);
}

TEST_F(CubeTaskTest, ToolWithoutLogFailsTheTask)
{
    standIn.Output("1\nok\n");
    standIn.RemoveOutput();
    Run(5);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_THAT(task.exchange.message, StartsWith("Failure to open Audit file. Err:2 No such file or directory "));
    EXPECT_TRUE(task.Logged("2 99/0 Failure to open Audit file. Err:2"));
}

TEST_F(CubeTaskTest, TaskWithoutObjectKeyRunsWithTheKeyOfItsName)
{
    task.objectKeyField = 0;
    task.current.taskName = "it's cube";
    odbc.On("upper(oo_name)").Rows({{44}});
    Run(4);
    EXPECT_THAT(odbc.Statements(),
                Contains("SELECT oo_obj_key FROM qx_obj_object WHERE ltrim(rtrim(upper(oo_name))) "
                         "= ltrim(rtrim(upper('it''s cube')));"));
    EXPECT_EQ(Arguments()[8], "44");
    EXPECT_EQ(Arguments()[5], "it's cube");

    // A name that finds nothing runs with key 0, which names no cube.
    ScriptCube();
    odbc.On("upper(oo_name)").Rows({});
    odbc.On("oo_obj_key = 0").Rows({});
    Run(4);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "Unable to determine which Quorix Cube tool to run for the object it's cube.");
}

TEST_F(CubeTaskTest, FailuresBeforeTheToolRuns)
{
    // The selection's reason becomes the task's message.
    ScriptCube(false);
    Run(5);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message,
              "Unable to determine which Quorix Cube tool to run for the object task1.\n\nCheck "
              "that a connection is chosen for this object.");
    EXPECT_THAT(Arguments(), IsEmpty());

    // A tool that is there but cannot be started.
    ScriptCube();
    folder.Write("programs/QxlCube10.exe", "#!/bin/sh\n", 0644);
    task.settings.programDirectory = folder / "programs/";
    Run(5);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message,
              "Unexpected system error when executing program QxlCube10.exe: Cannot start " +
                  folder / "programs/QxlCube10.exe" + ": Permission denied");
    EXPECT_TRUE(task.Logged("9 99/0 CUBE process returned -1 for Job 5, Task 7, Seq 99"));
}

TEST_F(CubeTaskTest, ToolPastItsTimeLimitIsStoppedWithWhatItStarted)
{
    standIn.Output("1\nprocessed\nnote\n");
    standIn.Sleep(600);
    const auto started = std::chrono::steady_clock::now();
    // The limit leaves the stand-in time to start its grandchild even on a
    // busy machine.
    Run(5, std::chrono::milliseconds(2000));
    EXPECT_LT(std::chrono::steady_clock::now() - started, qxtest::Patience());
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, ProcessFailed);
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"), IsEmpty());
    const pid_t grandchild = standIn.Grandchild("QxlCube10.exe");
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(qxtest::EndsWithin(grandchild));
    EXPECT_TRUE(task.Logged("2 99/0 QxlCube10.exe did not end within 2000 ms and was stopped with what it started."));
}

class Db2CubeTaskTest : public CubeTaskTest {
protected:
    Db2CubeTaskTest() : CubeTaskTest(3, "QXMETA.") { }
};

TEST_F(Db2CubeTaskTest, ToolGetsTheQualifierLast)
{
    odbc.On("upper(oo_name)").Rows({{44}});
    Run(7);
    EXPECT_EQ(Arguments().back(), "QXMETA.");
    EXPECT_EQ(Arguments().size(), 12u);
    EXPECT_THAT(odbc.Statements(), Contains(StartsWith("SELECT oo_obj_key FROM QXMETA.qx_obj_object WHERE")));
    EXPECT_THAT(odbc.Statements(), Contains("SELECT oo_type_key FROM QXMETA.qx_obj_object WHERE oo_obj_key = 44;"));
}

}  // namespace
