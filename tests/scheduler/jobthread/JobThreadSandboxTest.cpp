// Job threads against the sandbox repository: the real task exchange,
// idle waits and job end, the thread's qx_wrk_job_thread row, host-script
// tasks run by their executor, a task whose executor a build lacks, and the
// failure processing of an answer nobody understands.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "common/DsnArchitecture.h"
#include "scheduler/jobthread/JobThread.h"
#include "scheduler/mainthread/Scheduler.h"
#include "tests/sandbox/SandboxSession.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

using Quorix::SandboxTest::SandboxSession;
using Quorix::SandboxTest::UniqueName;

class SleepHookClock : public JobThreadClock {
public:
    std::int64_t TickMs() override { return now; }
    void Sleep(std::chrono::milliseconds duration) override
    {
        now += duration.count();
        if (onSleep)
            onSleep();
    }
    std::int64_t now = 0;
    std::function<void()> onSleep;
};

class JobThreadSandboxTest : public ::testing::Test {
protected:
    JobThreadSandboxTest() : log(settings, runState, events), scheduler(settings, runState, log, mainClock)
    {
        settings.logFile = folder / "sched.log";
        settings.workDirectory = folder / "work/";
        std::filesystem::create_directories(folder / "work");
        settings.logLevel = 9;
        settings.schedulerName = UniqueName("JT", 8);
        settings.dataSource = "QxSandbox";
        settings.user = "qxadmin";
        settings.dsnArchitecture = DsnArchitecture64;
        log.OpenLogFile();
        services.clock = &clock;
        services.runCommand = [this](const std::string& command,
                                     const platform::EnvironmentAdditions&) -> std::optional<int> {
            commands.push_back(command);
            return 0;
        };
        services.executors = &BuiltInTaskExecutors();
    }

    // Makes the job due (after the statement that changes it, if any),
    // polls it and fills a connected slot for its first thread; returns the
    // slot.
    int StartJob(const std::string& scripts, const std::string& changeJob = "")
    {
        session.Execute("SELECT qx_sandbox_add_job('" + jobName + "', '" + settings.schedulerName +
                        "', 1, false, 'ok $JOB_NAME$', 'failed $JOB_NAME$', ARRAY[" + scripts + "]::text[])");
        if (!changeJob.empty())
            session.Execute(changeJob);
        EXPECT_TRUE(scheduler.ConnectODBC());
        EXPECT_TRUE(scheduler.GetWaitingList());
        const JobPollResult& poll = scheduler.LastPoll();
        EXPECT_TRUE(poll.jobFound);
        sequence = std::to_string(poll.sequence);
        runState.running = true;

        const int slot = scheduler.Slots().Reserve();
        JobSlot& s = scheduler.Slots()[slot];
        s.sequence = poll.sequence;
        s.jobThreadNumber = 0;
        s.jobName = poll.jobName;
        s.taskName = poll.taskName;
        s.flag = poll.flag;
        EXPECT_TRUE(scheduler.ConnectJobSlot(slot));
        scheduler.Slots().AssignThread(slot, scheduler.Slots().NewThreadHandle());
        return slot;
    }

    int RunThread(int slot)
    {
        JobThread thread(scheduler, slot, services);
        const int exitValue = thread.Run();
        EXPECT_EQ(scheduler.Slots().BusyCount(), 0);
        return exitValue;
    }

    std::string Exchanges(const std::string& columns)
    {
        return session.Scalar("SELECT string_agg(" + columns +
                              ", '|' ORDER BY ex_row) FROM qx_sandbox_exchange "
                              "WHERE ex_sequence = " +
                              sequence);
    }

    SandboxSession session;
    TempFolder folder;
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log;
    SystemMainThreadClock mainClock;
    CScheduler scheduler;
    SleepHookClock clock;
    JobThreadServices services;
    std::vector<std::string> commands;
    std::string jobName = UniqueName("JT_JOB_", 20);
    std::string sequence;
};

TEST_F(JobThreadSandboxTest, IdleWaitsUntilOtherThreadsTaskEndsThenEndsTheJob)
{
    const int slot = StartJob("");
    // Another thread's task runs until the second idle wait is over.
    session.Execute("INSERT INTO qx_wrk_task_run (wtr_task_key, wtr_job_key, wtr_sequence, wtr_name, wtr_obj_key, "
                    "wtr_obj_type, wtr_order, wtr_thread, wtr_run_status) SELECT 9001, wjr_job_key, wjr_sequence, "
                    "'other', 0, 3, 1, 1, 'R' FROM qx_wrk_job_run WHERE wjr_sequence = " +
                    sequence);
    int waits = 0;
    clock.onSleep = [&] {
        if (++waits == 2)
            session.Execute("UPDATE qx_wrk_task_run SET wtr_run_status = 'C' WHERE wtr_sequence = " + sequence);
    };
    EXPECT_EQ(RunThread(slot), 1);

    EXPECT_EQ(Exchanges("ex_flag"), "NEW|SLEEP|SLEEP");
    EXPECT_EQ(Exchanges("ex_result_code::text"), "99|99|1");
    EXPECT_EQ(Exchanges("ex_echo1 || ',' || ex_echo2"),
              ",|seq=" + sequence + ",thread=0|seq=" + sequence + ",thread=0");
    EXPECT_EQ(session.Scalar("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "C");
    EXPECT_EQ(commands, std::vector<std::string> {"ok " + jobName});
    // The row of the idle waits went with the job end.
    EXPECT_EQ(session.Scalar("SELECT count(*) FROM qx_wrk_job_thread WHERE wjt_sequence = " + sequence), "0");
}

TEST_F(JobThreadSandboxTest, ThreadRowNamesTheThreadsSessionWhileItsTaskRuns)
{
    std::string rowWhileRunning;
    TaskExecutorTable executors;
    executors.Set(2, [&](TaskContext&, std::int32_t) {
        rowWhileRunning = session.Scalar(
            "SELECT string_agg(wjt_job_key || ',' || wjt_thread || ',' || (wjt_sid = wjt_serial) || ',' || "
            "EXISTS (SELECT 1 FROM pg_stat_activity WHERE pid = wjt_sid AND datname = current_database()), '|') "
            "FROM qx_wrk_job_thread WHERE wjt_sequence = " +
            sequence);
    });
    services.executors = &executors;
    EXPECT_EQ(RunThread(StartJob("'sandbox_serial_1'")), 1);
    const std::string jobKey =
        session.Scalar("SELECT wjr_job_key FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence);
    EXPECT_EQ(rowWhileRunning, jobKey + ",0,true,true");
    EXPECT_EQ(session.Scalar("SELECT count(*) FROM qx_wrk_job_thread WHERE wjt_sequence = " + sequence), "0");
}

// A task that the exchange answers with a code nobody knows, after a task
// that ran: the thread fails what it handled, and aborts the job only when
// no other thread of the job is left.
TEST_F(JobThreadSandboxTest, UnexpectedAnswerAbortsTheJobOnlyFromItsLastThread)
{
    session.Execute("INSERT INTO qx_sandbox_result_code (rc_obj_type, rc_result_code) VALUES (9077, 77) "
                    "ON CONFLICT DO NOTHING");
    for (const bool otherThreadRuns : {false, true}) {
        SCOPED_TRACE(otherThreadRuns ? "another thread runs" : "the last thread");
        jobName = UniqueName("JT_ODD_", 19) + (otherThreadRuns ? "B" : "A");
        session.Execute("SELECT qx_sandbox_add_script('" + jobName + "_1', ARRAY['echo 1', 'echo first done'])");
        session.Execute("SELECT qx_sandbox_add_script('" + jobName + "_2', ARRAY['echo 1', 'echo never run'])");
        const int slot =
            StartJob("'" + jobName + "_1', '" + jobName + "_2'",
                     "UPDATE qx_wrk_task_ctrl SET wtc_obj_type = 9077 WHERE wtc_name = '" + jobName + "_2'");
        const std::string jobKey =
            session.Scalar("SELECT wjr_job_key FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence);
        const std::string firstTaskKey = session.Scalar(
            "SELECT wtr_task_key FROM qx_wrk_task_run WHERE wtr_order = 1 AND wtr_sequence = " + sequence);
        if (otherThreadRuns)
            session.Execute("INSERT INTO qx_wrk_job_thread VALUES (" + jobKey + ", " + sequence + ", 1, 1, 1)");
        commands.clear();

        EXPECT_EQ(RunThread(slot), 77);
        EXPECT_EQ(Exchanges("ex_result_code::text"), "2|77");
        EXPECT_EQ(session.Scalar("SELECT string_agg(wa_task_key || ',' || wa_job_key, '|') FROM qx_wrk_audit_log "
                                 "WHERE wa_status = 'E' AND wa_sequence = " +
                                 sequence),
                  firstTaskKey + "," + jobKey + "|" + firstTaskKey + "," + jobKey);
        EXPECT_EQ(session.Scalar("SELECT coalesce(string_agg(wjt_thread::text, '|'), '') FROM qx_wrk_job_thread "
                                 "WHERE wjt_sequence = " +
                                 sequence),
                  otherThreadRuns ? "1" : "");
        EXPECT_EQ(session.Scalar("SELECT count(*) FROM qx_sandbox_job_abort WHERE ja_sequence = " + sequence),
                  otherThreadRuns ? "0" : "1");
        EXPECT_EQ(session.Scalar("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence),
                  otherThreadRuns ? "R" : "G");
        EXPECT_TRUE(commands.empty());
    }
}

TEST_F(JobThreadSandboxTest, TaskWithoutExecutorFailsTheJobThroughTheRepository)
{
    const TaskExecutorTable noExecutors;
    services.executors = &noExecutors;
    EXPECT_EQ(RunThread(StartJob("'sandbox_serial_1'")), 1);
    EXPECT_EQ(Exchanges("ex_status::text"), "0|-2");
    EXPECT_EQ(session.Scalar("SELECT wtr_run_status FROM qx_wrk_task_run WHERE wtr_sequence = " + sequence), "F");
    EXPECT_EQ(session.Scalar("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "F");
    EXPECT_NE(
        session.Scalar("SELECT wa_message FROM qx_wrk_audit_log WHERE wa_status = 'E' AND wa_sequence = " + sequence)
            .find("is not supported by this build"),
        std::string::npos);
    EXPECT_EQ(commands, std::vector<std::string> {"failed " + jobName});
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(JobThreadSandboxTest, HostScriptsRunAndReportTheirOutputAsStatusMessageAndRows)
{
    session.Execute("SELECT qx_sandbox_add_script('" + jobName +
                    "_ok', ARRAY['echo 1', 'echo \"all '' done\"', "
                    "'echo \"job $QXL_JOB_NAME task $QXL_TASK_NAME\"', 'echo \"to stderr\" >&2'])");
    EXPECT_EQ(RunThread(StartJob("'" + jobName + "_ok'")), 1);

    EXPECT_EQ(Exchanges("ex_status::text"), "0|1");
    EXPECT_EQ(Exchanges("coalesce(ex_message, '')"), "|all ' done");
    EXPECT_EQ(session.Scalar("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "C");
    EXPECT_EQ(session.Scalar("SELECT string_agg(wa_status || ':' || wa_message, '|' ORDER BY wa_row_number) "
                             "FROM qx_wrk_audit_log WHERE wa_task = '" +
                             jobName + "_ok' AND wa_sequence = " + sequence),
              "I:job " + jobName + " task " + jobName + "_ok");
    EXPECT_EQ(session.Scalar("SELECT string_agg(wd_status || ':' || wd_message, '|') FROM qx_wrk_error_log "
                             "WHERE wd_sequence = " +
                             sequence),
              "I:to stderr");
    // Both rows carry the task's own keys.
    const std::string keys = session.Scalar(
        "SELECT wtr_task_key || ',' || wtr_job_key FROM qx_wrk_task_run WHERE wtr_sequence = " + sequence);
    EXPECT_EQ(
        session.Scalar("SELECT wa_task_key || ',' || wa_job_key FROM qx_wrk_audit_log WHERE wa_sequence = " + sequence),
        keys);
    EXPECT_EQ(
        session.Scalar("SELECT wd_task_key || ',' || wd_job_key FROM qx_wrk_error_log WHERE wd_sequence = " + sequence),
        keys);

    // The work files stay: the script (owner-only), its output and its errors.
    const std::string stem = session.Scalar("SELECT 'qxl' || wtr_sequence || 'j' || wtr_job_key || 't' || wtr_task_key "
                                            "|| 'h0a' FROM qx_wrk_task_run WHERE wtr_sequence = " +
                                            sequence);
    const std::filesystem::path work = folder / "work";
    struct stat status { };
    ASSERT_EQ(stat((work / (stem + ".bat")).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(FileText(work / (stem + ".aud")), "1\nall ' done\njob " + jobName + " task " + jobName + "_ok\n");
    EXPECT_EQ(FileText(work / (stem + ".err")), "to stderr\n");
}

TEST_F(JobThreadSandboxTest, ScriptFailuresReachTheTaskAndTheJob)
{
    struct Case {
        const char* lines;
        const char* status;
        const char* message;
        const char* auditRows;
        const char* errorRows;
    };
    const Case cases[] = {
        {"'echo -2', 'echo \"failed on purpose\"'", "-2", "failed on purpose", "", ""},
        // No valid status: what the script said becomes error rows.
        {"'echo OK', 'echo fine', 'echo \"and more\"'", "-3", "Invalid return code OK. fine", "I:and more",
         "I:OK|I:fine|I:and more"},
        {"'exit 2'", "-2", "", "", ""},
        // A script that exits above 1, or is killed, loses nothing it said
        // (and no shell in between adds a notice of its own).
        {"'echo 1', 'echo said', 'echo \"oops\" >&2', 'exit 3'", "-2", "The command exited with return value 3",
         "I:1|I:said", "I:oops"},
        {"'echo 1', 'echo partial', 'echo \"killed\" >&2', 'kill -9 $$'", "-2",
         "The command exited with return value 137", "I:1|I:partial", "I:killed"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        jobName = UniqueName("JT_FAIL_", 20);
        const std::string script = jobName + "_" + std::to_string(++n);
        session.Execute("SELECT qx_sandbox_add_script('" + script + "', ARRAY[" + c.lines + "])");
        commands.clear();
        EXPECT_EQ(RunThread(StartJob("'" + script + "'")), 1);
        EXPECT_EQ(Exchanges("ex_status::text"), std::string("0|") + c.status);
        const std::string message =
            session.Scalar("SELECT ex_message FROM qx_sandbox_exchange WHERE ex_sequence = " + sequence +
                           " ORDER BY ex_row DESC LIMIT 1");
        if (*c.message)
            EXPECT_EQ(message, c.message);
        else
            EXPECT_FALSE(message.empty());
        EXPECT_EQ(session.Scalar("SELECT wjr_status FROM qx_wrk_job_run WHERE wjr_sequence = " + sequence), "F");
        EXPECT_EQ(
            session.Scalar("SELECT coalesce(string_agg(wa_status || ':' || wa_message, '|' ORDER BY wa_row_number), "
                           "'') FROM qx_wrk_audit_log WHERE wa_status = 'I' AND wa_sequence = " +
                           sequence),
            c.auditRows);
        EXPECT_EQ(
            session.Scalar("SELECT coalesce(string_agg(wd_status || ':' || wd_message, '|' ORDER BY wd_row_number), "
                           "'') FROM qx_wrk_error_log WHERE wd_sequence = " +
                           sequence),
            c.errorRows);
        EXPECT_EQ(commands, std::vector<std::string> {"failed " + jobName});
    }
}

// Text of any kind becomes its rows as the script wrote it: characters
// beyond the 16-bit range, quotes, and a NUL byte (written as U+FFFD).
TEST_F(JobThreadSandboxTest, OutputTextOfAnyKindBecomesItsRows)
{
    session.Execute("SELECT qx_sandbox_add_script('" + jobName +
                    "_text', ARRAY['printf ''1\\nready \\360\\237\\230\\200\\n''', "
                    "'printf \"it''s a \\000 byte\\n\"', 'printf ''\\342\\202\\254 err\\n'' >&2'])");
    EXPECT_EQ(RunThread(StartJob("'" + jobName + "_text'")), 1);
    EXPECT_EQ(Exchanges("coalesce(ex_message, '')"), "|ready \xF0\x9F\x98\x80");
    EXPECT_EQ(
        session.Scalar("SELECT string_agg(wa_message, '|') FROM qx_wrk_audit_log WHERE wa_sequence = " + sequence),
        "it's a \xEF\xBF\xBD byte");
    EXPECT_EQ(
        session.Scalar("SELECT string_agg(wd_message, '|') FROM qx_wrk_error_log WHERE wd_sequence = " + sequence),
        "\xE2\x82\xAC err");
}

}  // namespace
