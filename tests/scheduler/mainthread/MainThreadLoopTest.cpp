// The main polling thread over the scripted back end: the order of a pass,
// its schedules, reconnection, shutdown, and how a due job's threads get
// their slots, connections and threads or put the job back.

#include <thread>

#include "tests/fixtures/WaitFor.h"
#include "tests/scheduler/ScriptedSchedulerTest.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace Quorix::Odbc;

class MainThreadLoopTest : public ScriptedSchedulerTest {
protected:
    // The main thread's own statements, without the connection's version lookup.
    std::vector<std::string> PassStatements() const
    {
        std::vector<std::string> texts;
        for (const std::string& text : odbc.Statements())
            if (text.find("SERVERPROPERTY") == std::string::npos)
                texts.push_back(text);
        return texts;
    }

    void JobIsDue(const char* threads)
    {
        odbc.On("Qx_Job_Wait").OutParams({"nightly", "load_a", "NEW", threads, "42", "1"}).Times(1);
    }

    // Every slot busy but the last `free` ones.
    void OccupyAllSlotsBut(int free)
    {
        for (int i = 0; i < JobSlotCount - free; ++i)
            ASSERT_EQ(scheduler.Slots().Reserve(), i);
    }

    const std::string suspension =
        "UPDATE qx_wrk_job_ctrl SET wjc_status = 'W' WHERE wjc_sequence = 42 AND wjc_status = 'P' ;";
};

TEST_F(MainThreadLoopTest, FirstPassRefreshesPurgesReportsThenPollsAndShutdownReportsStopOnce)
{
    RunPasses(1);
    EXPECT_THAT(PassStatements(),
                ElementsAre("SELECT ot_type_key, ot_description FROM qx_obj_type ORDER BY ot_type_key;",
                            "DELETE FROM qx_wrk_sequence WHERE qx_date <= DATEADD(DAY,-10,GETDATE());",
                            HasSubstr("Qx_Sched_Status('STATUS'"), "{call Qx_Job_Wait('WIN','SCHED1',?,?,?,?,?,?)}",
                            HasSubstr("Qx_Sched_Status('STOP'")));
    EXPECT_THAT(clock.waits, ElementsAre(30000));
    EXPECT_TRUE(Logged("Logging the shutdown in meta data and closing connection"));
    EXPECT_FALSE(scheduler.Connected());
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_ENV), 0u);
}

TEST_F(MainThreadLoopTest, StatusReportEvery600SecondsAndPurgeOnceADay)
{
    RunPasses(41);  // 41 passes of 30 seconds: reports at 0, 600 and 1200
    EXPECT_EQ(StatementsWith("Qx_Sched_Status('STATUS'").size(), 3u);
    EXPECT_EQ(StatementsWith("DELETE FROM qx_wrk_sequence").size(), 1u);
    EXPECT_EQ(StatementsWith("qx_obj_type").size(), 1u);
    EXPECT_EQ(StatementsWith("Qx_Job_Wait").size(), 41u);
}

TEST_F(MainThreadLoopTest, HourlyTypesRefreshAndDailyPurge)
{
    settings.refreshInterval = 3600;
    RunPasses(25);  // one day and one hour
    EXPECT_EQ(StatementsWith("qx_obj_type").size(), 25u);
    EXPECT_EQ(StatementsWith("DELETE FROM qx_wrk_sequence").size(), 2u);
    EXPECT_TRUE(Logged("Cleanup of Sequence tables"));
}

TEST_F(MainThreadLoopTest, OracleRepositoryIsNeverPurged)
{
    UseDatabaseSystem("QXMETA", "Oracle", "19c");
    settings.refreshInterval = 86400;
    RunPasses(3);
    EXPECT_TRUE(StatementsWith("qx_wrk_sequence").empty());
    EXPECT_EQ(StatementsWith("Qx_Job_Wait").size(), 3u);
}

TEST_F(MainThreadLoopTest, PurgeCountIsLogged)
{
    odbc.On("DELETE FROM qx_wrk_sequence").RowCount(17);
    RunPasses(1);
    EXPECT_TRUE(Logged("17 entries removed from qx_wrk_sequence."));
}

TEST_F(MainThreadLoopTest, FailedPollReconnectsAndWaitsOneInterval)
{
    odbc.On("Qx_Job_Wait").Fails("08S01", "Communication link failure").Times(1);
    RunPasses(2);
    EXPECT_TRUE(Logged("Job select error. 08S01. Communication link failure"));
    int connects = 0;
    for (const std::string& line : LogLines())
        connects += line == "Starting ConnectODBC" ? 1 : 0;
    EXPECT_EQ(connects, 2);
    EXPECT_THAT(clock.waits, ElementsAre(30000, 30000));
    EXPECT_EQ(StatementsWith("Qx_Job_Wait").size(), 2u);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
}

TEST_F(MainThreadLoopTest, RepositoryDownAtStartIsRetriedAfterFourIntervals)
{
    odbc.OnCall("SQLConnectW").Fails("08001", "Server unreachable").Times(1);
    RunPasses(2);
    EXPECT_THAT(clock.waits, ElementsAre(120000, 30000));
    EXPECT_TRUE(Logged("ODBC Connection Error. 08001. Server unreachable"));
    EXPECT_TRUE(Logged("Connected to Database"));
}

TEST_F(MainThreadLoopTest, ShutdownWithoutConnectionSendsNoReport)
{
    odbc.OnCall("SQLConnectW").Fails("08001", "Server unreachable");
    RunPasses(1);
    EXPECT_TRUE(StatementsWith("Qx_Sched_Status").empty());
    EXPECT_TRUE(Logged("Logging the shutdown in meta data and closing connection"));
}

TEST_F(MainThreadLoopTest, DueJobGetsASlotAConnectionAndAThreadPerJobThread)
{
    JobIsDue("3");
    RunJobPass();
    ASSERT_THAT(started, ElementsAre(0, 1, 2));
    for (int i = 0; i < 3; ++i) {
        const JobSlot& slot = scheduler.Slots()[i];
        EXPECT_EQ(slot.jobThreadNumber, i);
        EXPECT_EQ(slot.sequence, 42);
        EXPECT_EQ(slot.jobKey, 42);
        EXPECT_EQ(slot.jobName, "nightly");
        EXPECT_EQ(slot.taskName, "load_a");
        EXPECT_EQ(slot.flag, "NEW");
        EXPECT_EQ(slot.idleWait, 30);
        EXPECT_EQ(slot.retryCount, 0);
        EXPECT_TRUE(slot.session.connection.Allocated());
        EXPECT_GT(slot.threadHandle.load(), MainThreadHandle);
    }
    EXPECT_TRUE(Logged("Starting Thread 2, Sequence 42, Job thread 2, nightly"));
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_THAT(clock.waits, ElementsAre(200, 200, 200, 500));
}

TEST_F(MainThreadLoopTest, AllSlotsBusySuspendsTheJob)
{
    OccupyAllSlotsBut(0);
    JobIsDue("1");
    RunPasses(1);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(Logged("No Free thread found for Sequence 42, Job thread 0, nightly"));
    EXPECT_EQ(StatementsWith("UPDATE").front(), suspension);
    EXPECT_TRUE(Logged("Job nightly Suspended"));
    EXPECT_EQ(scheduler.Slots().BusyCount(), JobSlotCount);
}

TEST_F(MainThreadLoopTest, LaterThreadsWithoutSlotAreSkippedAfterAWait)
{
    OccupyAllSlotsBut(1);
    JobIsDue("3");
    RunJobPass();
    EXPECT_THAT(started, ElementsAre(JobSlotCount - 1));
    EXPECT_TRUE(Logged("No Free thread found for Sequence 42, Job thread 1, nightly"));
    EXPECT_TRUE(Logged("No Free thread found for Sequence 42, Job thread 2, nightly"));
    EXPECT_THAT(clock.waits, ElementsAre(200, 30000, 30000, 500));
    EXPECT_TRUE(StatementsWith("UPDATE").empty());
}

TEST_F(MainThreadLoopTest, FirstThreadWithoutConnectionSuspendsTheJobAndLeaksNothing)
{
    JobIsDue("2");
    // The main connection and the repository access object's pool connect first.
    odbc.OnCall("SQLConnectW").AfterCalls(2).Fails("08001", "Too many connections").Times(1);
    RunPasses(1);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(Logged("Could not establish ODBC connection for Sequence 42, Job thread 0, nightly"));
    EXPECT_THAT(StatementsWith("UPDATE"), ElementsAre(suspension));
    EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
}

TEST_F(MainThreadLoopTest, LaterThreadWithoutConnectionIsSkipped)
{
    JobIsDue("2");
    odbc.OnCall("SQLConnectW").AfterCalls(3).Fails("08001", "Too many connections").Times(1);
    RunJobPass();
    EXPECT_THAT(started, ElementsAre(0));
    EXPECT_TRUE(Logged("Could not establish ODBC connection for Sequence 42, Job thread 1, nightly"));
    EXPECT_THAT(clock.waits, ElementsAre(200, 30200, 500));
    EXPECT_TRUE(StatementsWith("UPDATE").empty());
    EXPECT_EQ(scheduler.Slots().BusyCount(), 1);
}

TEST_F(MainThreadLoopTest, ThreadThatCannotStartGivesBackSlotAndConnection)
{
    startSucceeds = false;
    JobIsDue("1");
    RunPasses(1);
    EXPECT_THAT(StatementsWith("UPDATE"), ElementsAre(suspension));
    EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
    started.clear();
}

TEST_F(MainThreadLoopTest, RealJobThreadsCloseTheirConnectionsAndFreeTheirSlots)
{
    scheduler.SetJobThreadStarter(StartJobThread);
    JobIsDue("3");
    RunJobPass();
    EXPECT_TRUE(
        qxtest::WaitFor("the job threads' slots to be free", [&] { return scheduler.Slots().BusyCount() == 0; }));
    EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 0u);
    // The run state is not running: the threads give their slots back at once.
    EXPECT_TRUE(StatementsWith("Qx_Job_Exec_411").empty());
}

// A stop while a job's threads are being started is seen between two
// starts: the threads already started end on their own stop path, the rest
// are not started, and the stop ends the pause it meets at once.
TEST_F(MainThreadLoopTest, AStopDuringAJobsThreadStartsStartsNoMoreOfThem)
{
    JobIsDue("50");
    scheduler.SetJobThreadStarter([this](CScheduler& s, int slotIndex) {
        started.push_back(slotIndex);
        s.Slots().AssignThread(slotIndex, s.Slots().NewThreadHandle());
        if (started.size() == 2) {
            runState.shutdown = true;
            runState.wakeEvent.Set();
        }
        return true;
    });
    scheduler.MainThreadRun();
    EXPECT_THAT(started, ElementsAre(0, 1));
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_THAT(clock.waits, ElementsAre(200, 200, 500));
    EXPECT_FALSE(Logged("Starting Thread 2, Sequence 42, Job thread 2, nightly"));
    EXPECT_THAT(StatementsWith("Qx_Sched_Status('STOP'"), testing::SizeIs(1));
}

// Once the job threads stop, a stop that may wait minutes for a thread
// that reports work it cannot undo, the main thread takes no job that no
// thread would run: it polls no more, and reports the stop at its end.
TEST_F(MainThreadLoopTest, WhileTheJobThreadsStopNoJobIsTaken)
{
    JobIsDue("1");
    runState.jobsStopping.Set();
    RunPasses(2);
    EXPECT_TRUE(StatementsWith("Qx_Job_Wait").empty());
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(StatementsWith("Qx_Sched_Status('STATUS'").empty());
}

}  // namespace
