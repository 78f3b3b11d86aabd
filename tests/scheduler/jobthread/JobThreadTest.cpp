// The job thread over the scripted back end: its calls of Qx_Job_Exec_411 in
// every dialect, what it carries from one call to the next, the dispatch of
// each result code, the idle wait, job end, the ending codes and the failure
// processing after a failed call or an unexpected answer.

#include <deque>
#include <optional>

#include "scheduler/jobthread/JobThread.h"
#include "scheduler/jobthread/TaskExchange.h"
#include "tests/scheduler/ScriptedSchedulerTest.h"

namespace {

using qxtest::Null;
using qxtest::Row;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using namespace Quorix::Odbc;

// Time moves only when the thread sleeps, and by a fixed step at each tick.
class FakeJobClock : public JobThreadClock {
public:
    std::int64_t TickMs() override
    {
        if (onTick)
            onTick(++ticks);
        return now += tickStep;
    }
    void Sleep(std::chrono::milliseconds duration) override
    {
        sleeps.push_back(duration.count());
        now += duration.count();
    }
    std::int64_t now = 1'000'000;
    std::int64_t tickStep = 0;
    std::vector<std::int64_t> sleeps;
    int ticks = 0;
    // Called at each tick with the number of ticks so far.
    std::function<void(int)> onTick;
};

// The outputs of one Qx_Job_Exec_411 answer.
Row Answer(const std::string& code, const std::string& taskKey = "0", const std::string& taskName = "",
           const std::string& objectKey = "0", const std::string& action = "", const std::string& echo1 = "e1",
           const std::string& echo2 = "e2")
{
    return {code, "repository says " + code, "7", taskKey, taskName, objectKey, action, echo1, echo2, ""};
}

class JobThreadTest : public ScriptedSchedulerTest {
protected:
    JobThreadTest()
    {
        services.clock = &jobClock;
        services.runCommand = [this](const std::string& command) -> std::optional<int> {
            commands.push_back(command);
            return commandStarts ? std::optional<int>(0) : std::nullopt;
        };
        services.executors = &executors;
    }

    void Connect(const std::string& systemName = "Microsoft SQL Server")
    {
        UseDatabaseSystem("QXMETA", systemName, "1.0");
        settings.metadataQualifier = "QXMETA.";
        ASSERT_TRUE(scheduler.ConnectODBC());
        runState.running = true;
    }

    void FillSlot(int jobThread = 0, const std::string& flag = "NEW", const std::string& taskName = "first")
    {
        slot = scheduler.Slots().Reserve();
        JobSlot& s = scheduler.Slots()[slot];
        s.sequence = 42;
        s.jobThreadNumber = jobThread;
        s.jobName = "nightly";
        s.taskName = taskName;
        s.flag = flag;
        ASSERT_TRUE(scheduler.ConnectJobSlot(slot));
        scheduler.Slots().AssignThread(slot, scheduler.Slots().NewThreadHandle());
    }

    // Qx_Job_Exec_411 answers these, one per call, in order.
    void Answers(const std::vector<Row>& answers)
    {
        for (const Row& answer : answers)
            odbc.On("Qx_Job_Exec_411").OutParams(answer).Times(1);
    }

    // The task of key 11 on object 44, a fact table.
    void ScriptTask(bool withTaskRow = true)
    {
        if (withTaskRow)
            odbc.On("wtr_action_type, wjr_name").Rows({{7, 42, 44, 3, "nightly", 5}});
        odbc.On("WHERE oo_obj_key = 44").Rows({{44, "sales_fact", 5, 0, Null, Null, Null, Null, Null, Null}});
        Row detail {"sales", "Display", "Described", Null, "", "", 1, 2, 3, 4, 0, "N"};
        for (int document = 1; document <= 16; ++document)
            detail.push_back(Null);
        odbc.On("qx_fact_tab WHERE").Rows({detail});
    }

    int RunThread()
    {
        JobThread thread(scheduler, slot, services);
        return thread.Run();
    }

    std::vector<std::string> Calls() const { return StatementsWith("Qx_Job_Exec_411('"); }

    int LinesWith(const std::string& fragment) const
    {
        int count = 0;
        for (const std::string& line : LogLines())
            count += line.find(fragment) != std::string::npos;
        return count;
    }

    void ExpectSlotAndConnectionsFreed()
    {
        EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
        EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_STMT), 0u);
        EXPECT_EQ(odbc.OpenHandles(SQL_HANDLE_DBC), 1u);  // the main thread's own
    }

    FakeJobClock jobClock;
    TaskExecutorTable executors;
    JobThreadServices services;
    std::vector<std::string> commands;
    bool commandStarts = true;
    int slot = -1;
};

// ---------------------------------------------------------------- texts

TEST(ExchangeMessage, IsCutThenQuotedOnce)
{
    const std::string cutInsideQuote = std::string(254, 'a') + "'bc";
    EXPECT_EQ(SentExchangeMessage("it's"), "it''s");
    EXPECT_EQ(SentExchangeMessage(std::string(258, 'm')), std::string(255, 'm'));
    EXPECT_EQ(SentExchangeMessage(cutInsideQuote), std::string(254, 'a') + "''");
    EXPECT_EQ(SentExchangeMessage(std::string(254, 'a') + "\xC3\xA9"), std::string(254, 'a'));
}

TEST_F(JobThreadTest, CallAndThreadRowTextsOfEveryDialect)
{
    struct Dialect {
        const char* system;
        const char* firstCall;
        const char* sessionLookup;
        Row session;
        const char* insert;
        const char* removal;
    };
    const Dialect dialects[] = {
        {"Microsoft SQL Server",
         "{call Qx_Job_Exec_411('nightly','first','NEW',0,42,0,0,0,'','nightly',0,'','',?,?,?,?,?,?,?,?,?,?)}",
         "Select @@SPID,@@SPID;",
         {55, 55},
         "Insert into qx_wrk_job_thread (wjt_job_key, wjt_sequence, wjt_thread, wjt_sid, wjt_serial)Values (7, 42, 0, "
         "55, 55);",
         "Delete from qx_wrk_job_thread  where wjt_job_key = 7 and wjt_sequence = 42 and wjt_thread = 0  and wjt_sid = "
         "55 and wjt_serial = 55;"},
        {"DB2/LINUXX8664",
         "{call QXMETA.Qx_Job_Exec_411('nightly','first','NEW',0,42,0,0,0,'','nightly',0,'','',?,?,?,?,?,?,?,?,?,?)}",
         "select agent_id,agent_id from sysibmadm.applications where appl_id = (select application_id() from "
         "sysibm.sysdummy1);",
         {0, 0},
         "Insert into QXMETA.qx_wrk_job_thread (wjt_job_key, wjt_sequence, wjt_thread, wjt_sid, wjt_serial)Values (7, "
         "42, 0, 0, 0);",
         "Delete from QXMETA.qx_wrk_job_thread  where wjt_job_key = 7 and wjt_sequence = 42 and wjt_thread = 0  and "
         "wjt_sid = 0 and wjt_serial = 0;"},
        {"Oracle",
         "{call Qx_Job_Exec_411('nightly','first','NEW',0,42,0,0,0,'','nightly',0,'','',?,?,?,?,?,?,?,?,?,?)}",
         "Select sid,serial# from v$session where audsid = userenv('sessionid')",
         {12, 345},
         "Insert into qx_wrk_job_thread (wjt_job_key, wjt_sequence, wjt_thread, wjt_sid, wjt_serial)Values (7, 42, 0, "
         "12, 345)",
         "Delete from qx_wrk_job_thread  where wjt_job_key = 7 and wjt_sequence = 42 and wjt_thread = 0  and wjt_sid = "
         "12 and wjt_serial = 345"},
        {"Teradata",
         "{call Qx_Job_Exec_411('nightly','first','NEW',0,42,0,0,0,'','nightly',0,'','',?,?,?,?,?,?,?,?,?,?)}",
         "Select sid,serial# from v$session where audsid = userenv('sessionid');",
         {},
         nullptr,
         nullptr},
    };
    executors.Set(2, [](TaskContext& context, std::int32_t) { context.exchange.message = "done"; });
    for (const Dialect& d : dialects) {
        SCOPED_TRACE(d.system);
        odbc.Reset();
        Connect(d.system);
        ScriptTask();
        if (d.insert)
            odbc.On(d.sessionLookup).Rows({d.session});
        else
            odbc.On(d.sessionLookup).Fails("42S22", "no such column");
        Answers({Answer("2", "11", "load_a", "44"), Answer("1")});
        FillSlot();
        EXPECT_EQ(RunThread(), 1);

        const std::string qualifier = std::string(d.system).starts_with("DB2") ? "QXMETA." : "";
        EXPECT_THAT(Calls(),
                    ElementsAre(d.firstCall,
                                "{call " + qualifier +
                                    "Qx_Job_Exec_411('nightly','load_a','REJOIN',0,42,7,11,1,"
                                    "'done','nightly',7,'e1','e2',?,?,?,?,?,?,?,?,?,?)}"));
        if (d.insert) {
            EXPECT_THAT(StatementsWith("Insert into"), ElementsAre(d.insert));
            EXPECT_THAT(StatementsWith("Delete from"), ElementsAre(d.removal));
        } else {
            EXPECT_TRUE(StatementsWith("Insert into").empty());
            EXPECT_TRUE(Logged("42/0 Task 0 WARNING: Unable to acquire sid and serial#"));
        }
        EXPECT_TRUE(Logged("42/0 Task 0: Result 2"));
        EXPECT_TRUE(Logged("42/0 Task 11: Result 1"));
        ExpectSlotAndConnectionsFreed();
    }
}

TEST_F(JobThreadTest, ValuesAreQuotedAndEchoesComeBackUnchanged)
{
    Connect();
    ScriptTask(false);
    executors.Set(2, [](TaskContext& context, std::int32_t) { context.exchange.message = "it's done"; });
    // The second task's lookup fails: the next call repeats the message.
    odbc.On("wtr_action_type, wjr_name").Rows({{7, 42, 44, 3, "nightly", 5}}).Times(1);
    odbc.On("wtr_action_type, wjr_name").Rows({}).Times(1);
    Answers({Answer("2", "11", "o'load", "44", "", "it's", "x"), Answer("2", "12", "next", "44", "", "e3", ""),
             Answer("1")});
    FillSlot(0, "NEW", "fir'st");
    EXPECT_EQ(RunThread(), 1);
    EXPECT_THAT(
        Calls(),
        ElementsAre(HasSubstr("('nightly','fir''st','NEW',0,42,0,0,0,'','nightly',0,'','',"),
                    HasSubstr("('nightly','o''load','REJOIN',0,42,7,11,1,'it''s done','nightly',7,'it''s','x',"),
                    HasSubstr("('nightly','o''load','REJOIN',0,42,7,11,-2,'it''s done','nightly',7,'e3','',")));
    EXPECT_TRUE(Logged("42/0 Failed to get task info for Job 7, Task 12"));
}

// ---------------------------------------------------------------- dispatch

TEST_F(JobThreadTest, EveryTaskCodeReachesItsExecutor)
{
    const std::vector<int> taskCodes {2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 16, 17, 18, 21, 22, 90, 91};
    std::vector<int> reached;
    for (int code : taskCodes)
        executors.Set(code, [&reached](TaskContext& context, std::int32_t code) {
            reached.push_back(code);
            context.exchange.message = "ran " + std::to_string(code);
        });
    Connect();
    ScriptTask();
    std::vector<Row> answers;
    for (int code : taskCodes)
        answers.push_back(Answer(std::to_string(code), "11", "load_a", "44"));
    answers.push_back(Answer("1"));
    Answers(answers);
    FillSlot();
    EXPECT_EQ(RunThread(), 1);
    EXPECT_EQ(reached, taskCodes);
    EXPECT_THAT(Calls().back(), HasSubstr(",1,'ran 91',"));
}

TEST_F(JobThreadTest, TaskWithoutExecutorFailsWithClearMessage)
{
    Connect();
    ScriptTask();
    Answers({Answer("3", "11", "load_a", "44"), Answer("1")});
    FillSlot();
    EXPECT_EQ(RunThread(), 1);
    const std::string message = "Task load_a: result code 3 (ODBC load) is not supported by this build";
    EXPECT_THAT(Calls().back(), HasSubstr(",11,-2,'" + message + "',"));
    ASSERT_EQ(StatementsWith("QxWrkAudit").size(), 1u);
    EXPECT_THAT(StatementsWith("QxWrkAudit")[0], HasSubstr(message));
}

TEST_F(JobThreadTest, HostScriptTaskEndsEarlyOnItsHeader)
{
    executors.Set(2, *BuiltInTaskExecutors().Find(2));
    struct Case {
        const char* name;
        std::function<void(qxtest::ScriptedOdbcBackEnd&)> header;
        const char* message;
    };
    const Row windowsHost {"X", "", "", "/w", 3, 0, 2, 0, "W", Null, Null};
    const Row fileLoad {"W", "F", "", "/w", 3, 0, 2, 0, "W", Null, Null};
    const Row unixHost {"H", "H", "", "/w", 3, 0, 2, 0, "U", Null, Null};
    const Case cases[] = {
        {"the header query fails",
         [](qxtest::ScriptedOdbcBackEnd& o) { o.On("qx_wrk_task_scr_hdr").Fails("42S02", "no table"); },
         "Could not find script in qx_wrk_task_scr_hdr Failed "},
        {"no header row", [](qxtest::ScriptedOdbcBackEnd& o) { o.On("qx_wrk_task_scr_hdr").Rows({}); },
         "Invalid host type "},
        {"the last row wins",
         [&](qxtest::ScriptedOdbcBackEnd& o) {
             o.On("qx_wrk_task_scr_hdr").Rows({windowsHost, fileLoad});
         },
         "Task load_a: the file load is not supported by this build"},
        {"unix host for a fact table",
         [&](qxtest::ScriptedOdbcBackEnd& o) { o.On("qx_wrk_task_scr_hdr").Rows({unixHost}); },
         "Windows scheduler does not support Unix scripts for selected target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        Connect();
        ScriptTask();
        c.header(odbc);
        Answers({Answer("2", "11", "load_a", "44"), Answer("1")});
        FillSlot();
        EXPECT_EQ(RunThread(), 1);
        EXPECT_THAT(Calls().back(), HasSubstr(",11,-2,'" + std::string(c.message) + "',"));
        ExpectSlotAndConnectionsFreed();
    }
}

TEST_F(JobThreadTest, HostScriptTaskWithoutTaskKeyIsRefused)
{
    executors.Set(2, *BuiltInTaskExecutors().Find(2));
    Connect();
    ScriptTask();
    Answers({Answer("2", "0", "load_a", "44"), Answer("1")});
    FillSlot();
    EXPECT_EQ(RunThread(), 1);
    EXPECT_THAT(Calls().back(), HasSubstr(",-2,'Bad task number passed. Failed ',"));
    EXPECT_TRUE(StatementsWith("qx_wrk_task_scr_hdr").empty());
}

TEST_F(JobThreadTest, JobEndRunsTheResultActionItNames)
{
    struct Case {
        const char* kind;
        const char* action;
        std::vector<std::string> run;
        const char* logged;
    };
    const Case cases[] = {
        {"1", "notify ok", {"notify ok"}, "42/0 Qx_Job_Exec result action for success is notify ok"},
        {"1", "", {""}, "42/0 Qx_Job_Exec result action for success is "},
        {"2", "notify failed", {"notify failed"}, "42/0 Qx_Job_Exec result action for FAILURE is notify failed"},
        {"0", "notify ok", {}, nullptr},
        {"3", "notify ok", {}, nullptr},
        {"", "notify ok", {}, nullptr},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        commands.clear();
        Answers({Answer("1", "0", "", c.kind, c.action)});
        FillSlot();
        EXPECT_EQ(RunThread(), 1);
        EXPECT_EQ(commands, c.run);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged));
        }
    }
    EXPECT_EQ(Calls().size(), std::size(cases));
    EXPECT_TRUE(StatementsWith("Insert into").empty());
}

TEST_F(JobThreadTest, ActionThatCannotStartIsLogged)
{
    Connect();
    commandStarts = false;
    Answers({Answer("1", "0", "", "2", "notify failed")});
    FillSlot();
    EXPECT_EQ(RunThread(), 1);
    EXPECT_TRUE(Logged("42/0 FAILURE action failed notify failed"));
}

TEST_F(JobThreadTest, IdleWaitSleepsWhatRemainsOfTheJobsWait)
{
    struct Case {
        const char* name;
        std::function<void(qxtest::ScriptedOdbcBackEnd&)> script;
        std::vector<std::int64_t> sleeps;
        const char* nextCall;
    };
    const Case cases[] = {
        {"five seconds", [](auto& o) { o.On("wjr_idle_thread_wait").Rows({{5}}); }, {3800}, ",1,'',"},
        {"null", [](auto& o) { o.On("wjr_idle_thread_wait").Rows({{Null}}); }, {28800}, ",1,'',"},
        {"zero", [](auto& o) { o.On("wjr_idle_thread_wait").Rows({{0}}); }, {}, ",1,'',"},
        {"execute error", [](auto& o) { o.On("wjr_idle_thread_wait").Fails("42S02", "gone"); }, {}, ",1,'',"},
        {"fetch error",
         [](auto& o) { o.On("wjr_idle_thread_wait").Rows({{5}}); },
         {},
         ",-2,'Could not fetch Job thread wait in qx_wrk_job_run Failed ',"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        Connect();
        c.script(odbc);
        Answers({Answer("99"), Answer("1")});
        // The wait's first tick comes just before its lookup.
        jobClock.ticks = 0;
        jobClock.onTick = [this, &c](int tick) {
            if (tick == 2 && std::string(c.name) == "fetch error")
                odbc.OnCall("SQLFetch").Fails("HY000", "fetch broke").Times(1);
        };
        FillSlot();
        jobClock.sleeps.clear();
        jobClock.tickStep = 1200;  // the lookup takes 1.2 seconds
        EXPECT_EQ(RunThread(), 1);
        jobClock.tickStep = 0;
        jobClock.onTick = nullptr;
        EXPECT_EQ(jobClock.sleeps, c.sleeps);
        ASSERT_EQ(Calls().size(), 2u);
        EXPECT_THAT(Calls()[1], HasSubstr("'SLEEP',0,42,7,0"));
        EXPECT_THAT(Calls()[1], HasSubstr(c.nextCall));
    }
    EXPECT_THAT(StatementsWith("wjr_idle_thread_wait").back(),
                "Select wjr_idle_thread_wait from qx_wrk_job_run where wjr_job_key = 7 and wjr_sequence = 42;");
}

TEST_F(JobThreadTest, EndingCodesEndTheThreadWithoutFailingAnything)
{
    struct Case {
        const char* code;
        int exitValue;
        const char* logged;
    };
    const Case cases[] = {
        {"0", 0, "42/0 Most likely cause is job no longer in a run state"},
        {"-98", -98, "42/0 Job did not exist in a run state"},
        {"-99", -99, "42/0 Job was placed in a Blocked state"},
    };
    Connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Answers({Answer(c.code)});
        FillSlot();
        EXPECT_EQ(RunThread(), c.exitValue);
        EXPECT_TRUE(Logged(std::string("42/0 Call to procedure Qx_Job_Exec (REJOIN) FAILED status ") + c.code +
                           ", repository says " + c.code));
        EXPECT_TRUE(Logged(c.logged));
    }
    EXPECT_EQ(Calls().size(), std::size(cases));
    EXPECT_TRUE(StatementsWith("QxWrkAudit").empty());
    EXPECT_TRUE(StatementsWith("Qx_Job_Abort").empty());
    ExpectSlotAndConnectionsFreed();
}

TEST_F(JobThreadTest, UnexpectedCodeFailsTheTaskAndAbortsTheJob)
{
    Connect();
    ScriptTask();
    executors.Set(2, [](TaskContext&, std::int32_t) {});
    odbc.On("Select count(*)").Rows({{0}});
    Answers({Answer("2", "11", "load_a", "44"), Answer("20", "0", "", "0", "on failure")});
    FillSlot();
    EXPECT_EQ(RunThread(), 20);
    EXPECT_EQ(Calls().size(), 2u);
    const auto audits = StatementsWith("QxWrkAudit");
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_THAT(audits[0],
                HasSubstr("Unexpected scheduler failure. Test any procedures outside of ZIV. Contact Support"));
    EXPECT_THAT(audits[1], HasSubstr("Scheduler reported unexpected failure of Qx_Job_Exec_411"));
    const char* hint =
        "Often caused by a procedure returning data. Transactions may still be active. Close Scheduler and ZIV";
    EXPECT_THAT(StatementsWith("Update qx_wrk_task_run"),
                ElementsAre(std::string("Update qx_wrk_task_run set wtr_run_status = 'F', wtr_completed = GETDATE(), "
                                        "wtr_return_msg = '") +
                            hint +
                            "' where wtr_job_key = 7 and wtr_sequence = 42 and wtr_task_key = 11  and "
                            "wtr_run_status = 'R';"));
    EXPECT_THAT(StatementsWith("Delete from qx_wrk_job_thread"),
                ElementsAre("Delete from qx_wrk_job_thread  where wjt_job_key = 7 and wjt_sequence = 42 and "
                            "wjt_thread = 0 ;"));
    EXPECT_THAT(StatementsWith("Qx_Job_Abort"),
                ElementsAre(std::string("{Call Qx_Job_Abort('nightly',42,'") + hint + "')}"));
    EXPECT_EQ(commands, std::vector<std::string> {"on failure"});
    ExpectSlotAndConnectionsFreed();
}

// ---------------------------------------------------------------- call failure

class CallFailureTest : public JobThreadTest {
protected:
    // The first task runs; while it runs the call starts failing and the
    // repository refuses that many connections.
    void FailNextCall(int refusedConnects)
    {
        ScriptTask();
        executors.Set(2, [this, refusedConnects](TaskContext&, std::int32_t) {
            odbc.On("Qx_Job_Exec_411").Fails("08S01", "Communication link failure");
            if (refusedConnects > 0)
                odbc.OnCall("SQLConnectW").Fails("08001", "server gone").Times(refusedConnects);
            else if (refusedConnects < 0)
                odbc.OnCall("SQLConnectW").Fails("08001", "server gone");
        });
        Answers({Answer("2", "11", "load_a", "44")});
    }
};

TEST_F(CallFailureTest, ReconnectsFailsItsOwnRunningTaskAndAbortsTheJob)
{
    Connect();
    FailNextCall(2);
    odbc.On("wjr_publish_fail").Rows({{7, "notify $JOB_NAME$ $JOB_KEY$ $JOB_SEQ$ $JOB_NAME$"}});
    odbc.On("wtr_obj_type, wtr_obj_key").Rows({{13, 1, "other's", 5, 45}, {11, 0, "load_a", 5, 44}});
    odbc.On("Select count(*)").Rows({{0}});
    FillSlot();
    EXPECT_EQ(RunThread(), 1);

    EXPECT_EQ(Calls().size(), 2u);
    EXPECT_TRUE(Logged("42/0 Thread Job Exec error. REJOIN. 08S01. Communication link failure"));
    EXPECT_EQ(jobClock.sleeps, (std::vector<std::int64_t> {300000, 300000}));
    EXPECT_TRUE(Logged("42/0 other's was a running task at failure time."));
    const std::string failureText = "Communication link failure. (Please see CAUTION: message)";
    EXPECT_THAT(StatementsWith("Update qx_wrk_task_run"),
                ElementsAre(HasSubstr("wtr_return_msg = '" + failureText +
                                      "' where wtr_job_key = 7 and wtr_sequence = 42 and wtr_task_key = 11 ")));
    const auto audits = StatementsWith("QxWrkAudit");
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_THAT(audits[0], HasSubstr(failureText));
    EXPECT_THAT(audits[1], HasSubstr("CAUTION: ZIV can not ascertain where this error occurred. "));
    EXPECT_THAT(StatementsWith("Qx_Job_Abort"), ElementsAre("{Call Qx_Job_Abort('nightly',42,'" + failureText + "')}"));
    EXPECT_EQ(commands, std::vector<std::string> {"notify nightly 7 42 $JOB_NAME$"});
    EXPECT_TRUE(Logged("42/0 Windows thread terminating"));
    ExpectSlotAndConnectionsFreed();
}

TEST_F(CallFailureTest, NeverFailsAnotherThreadsTaskAndCleansUpSubJobs)
{
    Connect();
    FailNextCall(0);
    odbc.On("wjr_publish_fail").Rows({{7, Null}});
    odbc.On("wtr_obj_type, wtr_obj_key from qx_wrk_task_run where wtr_job_key = 7 ").Rows({{13, 1, "other's", 5, 45}});
    odbc.On("Select count(*)").Rows({{1}});
    FillSlot();
    EXPECT_EQ(RunThread(), 1);
    EXPECT_TRUE(StatementsWith("Update qx_wrk_task_run").empty());
    EXPECT_TRUE(StatementsWith("Qx_Job_Abort").empty());
    const auto audits = StatementsWith("QxWrkAudit");
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_THAT(audits[0], HasSubstr("'E','nightly','', 42 ,"));
    EXPECT_THAT(audits[0], HasSubstr(", 0 , 7 )}"));
    EXPECT_TRUE(Logged("42/0 Cleaning up any sub jobs. Obj Type=-1, Obj Key=0"));
}

TEST_F(CallFailureTest, FailureActionGetsParameterValuesAsSingleWords)
{
    Connect();
    FailNextCall(0);
    odbc.On("wjr_publish_fail").Rows({{7, "notify $Pteam$ $Pmissing$"}});
    odbc.On("UPPER('team')").Rows({{"ops; rm -rf /"}});
    odbc.On("Select count(*)").Rows({{0}});
    FillSlot();
    EXPECT_EQ(RunThread(), 1);
    EXPECT_EQ(commands, std::vector<std::string> {"notify ops\\;\\ rm\\ -rf\\ / $Pmissing$"});
}

TEST_F(CallFailureTest, SubJobOfItsRunningTaskIsFailedLevelByLevel)
{
    Connect();
    FailNextCall(0);
    odbc.On("wjr_publish_fail").Rows({{7, Null}});
    odbc.On("wtr_obj_type, wtr_obj_key from qx_wrk_task_run where wtr_job_key = 7 ").Rows({{11, 0, "sub", 50, 77}});
    odbc.On("wtr_obj_type, wtr_obj_key from qx_wrk_task_run where wtr_job_key = 77 ").Rows({{78, 0, "inner", 50, 88}});
    odbc.On("wtr_obj_type, wtr_obj_key from qx_wrk_task_run where wtr_job_key = 88 ").Rows({{89, 3, "leaf", 3, 0}});
    odbc.On("Select count(*)").Rows({{2}});
    FillSlot();
    EXPECT_EQ(RunThread(), 1);
    EXPECT_THAT(StatementsWith("Update qx_wrk_job_run"),
                ElementsAre("Update qx_wrk_job_run set wjr_status = 'F', wjr_completed = GETDATE() where wjr_job_key = "
                            "77 and wjr_sequence = 42  and wjr_status = 'R';",
                            HasSubstr("where wjr_job_key = 88 ")));
    EXPECT_THAT(StatementsWith("Update qx_wrk_task_run"),
                ElementsAre(HasSubstr("wtr_job_key = 7 and wtr_sequence = 42 and wtr_task_key = 11 "),
                            HasSubstr("wtr_job_key = 77 and wtr_sequence = 42 and wtr_task_key = 78 "),
                            HasSubstr("wtr_job_key = 88 and wtr_sequence = 42 and wtr_task_key = 89 ")));
    EXPECT_TRUE(StatementsWith("Qx_Job_Abort").empty());
}

TEST_F(CallFailureTest, GivesUpAfterADayOfRefusedConnections)
{
    Connect();
    FailNextCall(-1);
    FillSlot();
    EXPECT_EQ(RunThread(), 1);
    EXPECT_EQ(LinesWith("Waiting 5 minute(s) before another connect attempt."), 12);
    EXPECT_EQ(LinesWith("Waiting 60 minute(s) before another connect attempt."), 23);
    EXPECT_TRUE(Logged("42/0 Failure to reconnect to fail job.  Manual Failure processing required."));
    EXPECT_TRUE(StatementsWith("QxWrkAudit").empty());
    EXPECT_TRUE(commands.empty());
    ExpectSlotAndConnectionsFreed();
}

// ---------------------------------------------------------------- set-up and end

TEST_F(JobThreadTest, LaterThreadWaitsForTheJobRun)
{
    struct Case {
        const char* flag;
        int tries;
    };
    Connect();
    for (const Case& c : {Case {"NEW", 12}, Case {"RESTART", 30}}) {
        SCOPED_TRACE(c.flag);
        jobClock.sleeps.clear();
        FillSlot(1, c.flag);
        EXPECT_EQ(RunThread(), 1);
        EXPECT_EQ(jobClock.sleeps, std::vector<std::int64_t>(c.tries, 10000));
    }
    EXPECT_TRUE(Calls().empty());
    EXPECT_THAT(StatementsWith("wjr_status = 'R'")[0],
                "SELECT wjr_job_key FROM qx_wrk_job_run WHERE rtrim(upper(wjr_name)) = rtrim(upper('nightly'))AND "
                "wjr_sequence = 42 AND wjr_status = 'R' ;");
    ExpectSlotAndConnectionsFreed();

    odbc.On("AND wjr_status = 'R'").Rows({{Null}}).Times(1);
    odbc.On("AND wjr_status = 'R'").Rows({{7}});
    Answers({Answer("1")});
    FillSlot(1);
    EXPECT_EQ(RunThread(), 1);
    EXPECT_THAT(Calls(), ElementsAre(HasSubstr("',1,42,7,0,0,'','nightly',7,")));
}

TEST_F(JobThreadTest, ThreadStartedWhileStoppingGivesItsSlotBack)
{
    Connect();
    FillSlot();
    runState.running = false;
    EXPECT_EQ(RunThread(), JobThreadStoppedAtStart);
    EXPECT_TRUE(Calls().empty());
    ExpectSlotAndConnectionsFreed();
}

TEST_F(JobThreadTest, SlotTextsAreCutToTheirCapacities)
{
    Connect();
    Answers({Answer("1")});
    FillSlot(0, std::string(70, 'F'), std::string(70, 'T'));
    EXPECT_EQ(RunThread(), 1);
    EXPECT_THAT(Calls(), ElementsAre(HasSubstr("'" + std::string(64, 'T') + "','" + std::string(64, 'F') + "',")));
}

}  // namespace
