// The Teradata job manager over the scripted back end and its stand-in:
// which thread the main thread starts on a Teradata repository, the
// manager's argument vector and environment, the retries of a first thread
// whose manager cannot start, the job's suspension after them, and the
// slot given back on every road.

#include "tests/scheduler/ScriptedSchedulerTest.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::LogRows;
using qxtest::ToolProgramStandIn;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace Quorix::Odbc;

constexpr const char* Waiting = "Teradata Job Manager waiting one minute before retry.";

class TeradataJobManagerTest : public ScriptedSchedulerTest {
protected:
    TeradataJobManagerTest()
    {
        UseDatabaseSystem("QXMETA", "Teradata", "16.20");
        settings.metadataDatabase = "QXMETA";
        settings.metadataQualifier = "QXMETA.";
        settings.workDirectory = "/var/qx/";
        settings.programDirectory = ToolProgramStandIn::Directory();
        scheduler.SetTeradataThreadStarter([this](CScheduler& s, int slotIndex) {
            if (!managerThreadStarts)
                return false;
            managerThreads.push_back(slotIndex);
            started.push_back(slotIndex);
            s.Slots().AssignThread(slotIndex, s.Slots().NewThreadHandle());
            return true;
        });
    }

    void JobIsDue() { odbc.On("Qx_Job_Wait").OutParams({"nightly", "load_a", "NEW", "2", "42", "1"}).Times(1); }

    // A slot filled and connected as the main thread leaves it.
    int FillSlot(int jobThread, const std::string& flag, const std::string& jobName = "nightly")
    {
        const int slot = scheduler.Slots().Reserve();
        JobSlot& s = scheduler.Slots()[slot];
        s.jobKey = s.sequence = 42;
        s.jobThreadNumber = jobThread;
        s.jobName = jobName;
        s.taskName = "load_a";
        s.flag = flag;
        s.retryCount = 0;
        EXPECT_TRUE(scheduler.ConnectJobSlot(slot));
        scheduler.Slots().AssignThread(slot, scheduler.Slots().NewThreadHandle());
        return slot;
    }

    void Connect()
    {
        ASSERT_TRUE(scheduler.ConnectODBC());
        runState.running = true;
    }

    // A manager program that is there but cannot be started.
    void ManagerCannotStart()
    {
        folder.Write("programs/QxlSchedTera.exe", "#!/bin/sh\n", 0644);
        settings.programDirectory = folder / "programs/";
    }

    int LinesWith(const std::string& fragment) const
    {
        int count = 0;
        for (const std::string& line : LogLines())
            count += line.find(fragment) != std::string::npos;
        return count;
    }

    std::vector<int> managerThreads;
    bool managerThreadStarts = true;
    ToolProgramStandIn standIn;
};

TEST_F(TeradataJobManagerTest, InstalledManagerTakesEveryThreadOfTheJob)
{
    JobIsDue();
    RunJobPass();
    EXPECT_THAT(managerThreads, ElementsAre(0, 1));
    EXPECT_TRUE(Logged("Starting Teradata Thread 1, Sequence 42, Job thread 1, nightly"));
}

TEST_F(TeradataJobManagerTest, ManagerThreadThatCannotStartGivesBackItsSlotAndSuspendsTheJob)
{
    managerThreadStarts = false;
    JobIsDue();
    RunPasses(1);
    EXPECT_TRUE(Logged("No Thread returned for Teradata Thread 0, Sequence 42, Job thread 0, nightly"));
    EXPECT_THAT(StatementsWith("UPDATE"),
                ElementsAre("UPDATE QXMETA.qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_sequence = 42 AND "
                            "wjc_status = 'P' ;"));
    EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
}

TEST_F(TeradataJobManagerTest, WithoutTheManagerJobsRunInJobThreads)
{
    settings.programDirectory = folder.Path() + "/";
    JobIsDue();
    RunJobPass();
    EXPECT_THAT(managerThreads, IsEmpty());
    EXPECT_THAT(started, ElementsAre(0, 1));
    EXPECT_TRUE(Logged("Starting Thread 1, Sequence 42, Job thread 1, nightly"));
}

TEST_F(TeradataJobManagerTest, OtherRepositoriesNeverUseTheManager)
{
    UseDatabaseSystem("QXMETA", "Microsoft SQL Server", "15.0");
    JobIsDue();
    RunJobPass();
    EXPECT_THAT(managerThreads, IsEmpty());
    EXPECT_THAT(started, ElementsAre(0, 1));
}

TEST_F(TeradataJobManagerTest, ManagerStartsDetachedWithTheJobAndTheRepositoryInItsEnvironment)
{
    Connect();
    const int slot = FillSlot(1, "NEW");
    EXPECT_EQ(scheduler.TeradataJobManagerThread(slot), 1);
    ASSERT_TRUE(standIn.WaitForRun("QxlSchedTera.exe"));
    EXPECT_EQ(standIn.Arguments("QxlSchedTera.exe"),
              (std::vector<std::string> {ToolProgramStandIn::Directory() + "QxlSchedTera.exe",
                                         "-OD",
                                         "QXENV~ZIV_META_DSN~",
                                         "-SL",
                                         settings.logFile,
                                         "-WD",
                                         "/var/qx/",
                                         "-TH",
                                         std::to_string(slot),
                                         "-JB",
                                         "42",
                                         "-JS",
                                         "42",
                                         "-JT",
                                         "1",
                                         "-JN",
                                         "nightly",
                                         "-TN",
                                         "load_a",
                                         "-FL",
                                         "NEW",
                                         "-a",
                                         "QXENV~ZIV_META_DSN_ARCH~",
                                         "-OU",
                                         "QXENV~ZIV_META_USER~",
                                         "-OP",
                                         "QXENV~ZIV_META_PWD~",
                                         "-MD",
                                         "QXENV~ZIV_META_DB~",
                                         "-LL",
                                         "9"}));
    const std::vector<std::string> environment = standIn.Environment("QxlSchedTera.exe");
    EXPECT_THAT(environment, Contains("ZIV_META_DSN=QxRepo"));
    EXPECT_THAT(environment, Contains("ZIV_META_PWD=secret"));
    EXPECT_THAT(LogLines(),
                Contains(HasSubstr("Built the QxlSchedTera command line: [QxlSchedTera.exe -OD "
                                   "\"QXENV~ZIV_META_DSN~\" -SL ")));
    EXPECT_TRUE(Logged("CreateProcess returned TRUE, GetLastError() = 0"));
    EXPECT_TRUE(Logged("42/1 Windows thread terminating..."));
    EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_STMT), 0u);
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"), IsEmpty());
}

TEST_F(TeradataJobManagerTest, FirstThreadRetriesThreeTimesThenSuspendsItsJob)
{
    ManagerCannotStart();
    Connect();
    const int slot = FillSlot(0, "NEW", "night's job");
    EXPECT_EQ(scheduler.TeradataJobManagerThread(slot), 1);
    EXPECT_THAT(clock.sleeps, ElementsAre(60000, 60000, 60000));
    EXPECT_EQ(LinesWith("Teradata Job Manager FAILED to start!!. Error 13  " + settings.programDirectory +
                        "QxlSchedTera.exe QxlSchedTera.exe -OD "),
              4);
    EXPECT_EQ(LinesWith("Permission denied"), 4);
    EXPECT_EQ(scheduler.Slots()[slot].retryCount, 4);
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"),
                ElementsAre(std::string("E ") + Waiting, std::string("E ") + Waiting, std::string("E ") + Waiting,
                            "E Suspended NEW Teradata Job night's job after exhausting retries"));
    EXPECT_THAT(StatementsWith("QxWrkAudit("),
                Contains(HasSubstr("'E','night''s job','NO+JOB', 42 ,'" + std::string(Waiting) + "'")));
    const std::string submitted = "UPDATE QXMETA.qx_wrk_job_ctrl SET wjc_submitted = current_timestamp WHERE "
                                  "wjc_name = 'night''s job' AND wjc_status = 'P' ;";
    EXPECT_THAT(StatementsWith("UPDATE"),
                ElementsAre(submitted, submitted, submitted,
                            "UPDATE QXMETA.qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_name = 'night''s job' AND "
                            "wjc_status = 'P' ;"));
    EXPECT_TRUE(Logged("Suspending NEW Teradata Job night's job after exhausting retries"));
    EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_STMT), 0u);
}

TEST_F(TeradataJobManagerTest, RestartedJobsAndLaterThreads)
{
    ManagerCannotStart();
    Connect();
    // A job that is not new is put back by its run's sequence.
    EXPECT_EQ(scheduler.TeradataJobManagerThread(FillSlot(0, "RESTART")), 1);
    EXPECT_THAT(StatementsWith("UPDATE"),
                ElementsAre("UPDATE QXMETA.qx_wrk_job_run SET wjr_status = 'W' WHERE wjr_sequence = 42 AND "
                            "wjr_status = 'P' ;"));
    EXPECT_EQ(LogRows(odbc, "QxWrkAudit").size(), 4u);

    // A later thread of the job tries once; the job runs without it.
    odbc.Reset();
    clock.sleeps.clear();
    EXPECT_EQ(scheduler.TeradataJobManagerThread(FillSlot(1, "NEW")), 1);
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_THAT(StatementsWith("UPDATE"), IsEmpty());
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"), IsEmpty());
    EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
}

TEST_F(TeradataJobManagerTest, ThreadOfAStoppingSchedulerGivesBackItsSlot)
{
    Connect();
    const int slot = FillSlot(0, "NEW");
    runState.running = false;
    EXPECT_EQ(scheduler.TeradataJobManagerThread(slot), -1);
    EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 1u);  // the main thread's own
    EXPECT_THAT(standIn.Arguments("QxlSchedTera.exe"), IsEmpty());
}

}  // namespace
