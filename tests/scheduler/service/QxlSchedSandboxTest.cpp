// The scheduler program in service mode (in the foreground, outside
// systemd) against a sandbox repository of its own: it connects, reports
// its status, polls, takes the due sample jobs and starts their threads,
// suspends a job whose first thread cannot connect, and stops with a STOP
// report.

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>

#include "tests/fixtures/ProcessState.h"
#include "tests/fixtures/ProgramSpawn.h"
#include "tests/fixtures/ShellOutput.h"
#include "tests/scheduler/SchedulerTestSupport.h"

namespace {

using namespace std::chrono_literals;

const std::string SandboxDir = QX_SANDBOX_DIR;
const std::string SandboxScripts = QX_SANDBOX_SCRIPTS;

using qxtest::ShellOutput;

// SQL on one of the sandbox cluster's databases, answers unaligned.
std::string Sql(const std::string& database, const std::string& sql)
{
    return ShellOutput("bash -c '. " + SandboxScripts + "/sandbox-env.sh && sandbox_init " + SandboxDir +
                       " && sandbox_psql \"$0\" -At -c \"$1\"' '" + database + "' \"" + sql + "\" 2>&1");
}

std::string RepositorySql(const std::string& sql)
{
    return Sql("QxSandbox_SQLS", sql);
}

class QxlSchedSandboxTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null 2>&1 || true");
        ShellOutput("rm -rf " + SandboxDir + " && " + SandboxScripts + "/start " + SandboxDir + " >/dev/null");
    }

    static void TearDownTestSuite()
    {
        ShellOutput(SandboxScripts + "/stop " + SandboxDir + " >/dev/null 2>&1 || true");
    }

    void SetUp() override
    {
        program_ = folder_ / "bin/QxlSched";
        std::filesystem::create_directories(folder_ / "bin");
        std::filesystem::copy_file(QXLSCHED_PROGRAM, program_);
        std::string ini = ReadWholeFile(SandboxDir + "/QxlSched_QxSandbox.ini");
        ini.replace(ini.find("Refresh Interval=5"), 18, "Refresh Interval=1");
        folder_.Write("bin/QxlSched_QxSandbox.ini", ini);
        logFile_ = SandboxDir + "/scheduler.log";
        std::filesystem::remove(logFile_);
    }

    void TearDown() override
    {
        AllowRepositoryConnections(true);
        if (child_ > 0) {
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }

    void Spawn()
    {
        child_ = qxtest::SpawnProgram(program_, {"QxSandbox"}, qxtest::SandboxEnvironment(SandboxDir));
        ASSERT_GT(child_, 0);
    }

    ::testing::AssertionResult WaitForLog(const std::string& text)
    {
        return qxtest::WaitFor("\"" + text + "\" in the log",
                               [&] { return ReadWholeFile(logFile_).find(text) != std::string::npos; });
    }

    static void AllowRepositoryConnections(bool allowed)
    {
        Sql("postgres",
            std::string("ALTER DATABASE \\\"QxSandbox_SQLS\\\" ALLOW_CONNECTIONS ") + (allowed ? "true" : "false"));
    }

    // A job's status read while the scheduler is held still and new
    // connections are refused again before it goes on. A suspended job is
    // due again at once: when the scheduler has just taken it again (it is
    // pending then), it is let go until the job's next suspension, a few
    // times at most.
    std::string StatusBetweenSuspensions(const std::string& job)
    {
        const std::string suspended = "Job " + job + " Suspended";
        const auto suspensions = [&] {
            const std::string log = ReadWholeFile(logFile_);
            std::size_t count = 0;
            for (std::size_t at = log.find(suspended); at != std::string::npos; at = log.find(suspended, at + 1))
                ++count;
            return count;
        };
        std::string status;
        for (int tries = 0; tries < 5; ++tries) {
            const std::size_t seen = suspensions();
            kill(child_, SIGSTOP);
            AllowRepositoryConnections(true);
            status = RepositorySql("SELECT wjc_status FROM qx_wrk_job_ctrl WHERE wjc_name = '" + job + "'");
            AllowRepositoryConnections(false);
            kill(child_, SIGCONT);
            if (status != "P\n" || !qxtest::WaitFor(suspended + " again", [&] { return suspensions() > seen; }))
                break;
        }
        return status;
    }

    // The scheduler's exit status, or -1 when it did not end in time.
    int WaitForExit()
    {
        const int status = qxtest::ExitStatusOf(child_);
        if (status != -1)
            child_ = 0;
        return status;
    }

    TempFolder folder_;
    std::string program_;
    std::string logFile_;
    pid_t child_ = 0;
};

TEST_F(QxlSchedSandboxTest, ConnectsReportsPollsStartsJobsSuspendsAndStops)
{
    Spawn();
    ASSERT_TRUE(WaitForLog("Connected to Database")) << ReadWholeFile(logFile_);
    std::string start = ReadWholeFile(logFile_);
    EXPECT_LT(start.find("Meta Database (DB2 / Teradata only)"),
              start.find("Listing of available disk drives follows:"));
    EXPECT_LT(start.find("Listing of available disk drives follows:"), start.find("Attempting to connect to Database"));
    EXPECT_TRUE(WaitForLog("{call Qx_Job_Wait('WIN','SANDBOX',?,?,?,?,?,?)}"));
    EXPECT_TRUE(WaitForLog("{? = call Qx_Sched_Status('STATUS','WIN','SANDBOX'"));

    // The sample jobs are due: each thread gets a slot, a connection and a thread.
    ASSERT_TRUE(WaitForLog("Job thread 2, SANDBOX_PARALLEL")) << ReadWholeFile(logFile_);
    EXPECT_TRUE(WaitForLog("Job thread 0, SANDBOX_SERIAL"));
    // Every sample job has started before connections are refused below.
    EXPECT_TRUE(WaitForLog("Job thread 0, SANDBOX_FILES"));
    EXPECT_TRUE(WaitForLog("Job thread 0, SANDBOX_LOAD"));
    EXPECT_TRUE(WaitForLog("Windows thread terminating..."));
    EXPECT_EQ(RepositorySql("SELECT count(*) FROM qx_sandbox_sched_status WHERE ss_action = 'STATUS' AND "
                            "ss_scheduler = 'SANDBOX'"),
              "1\n");

    // A job whose first thread cannot connect is put back to waiting.
    // The scheduler is held still while the job becomes due and new
    // connections are refused, so that it polls only once both hold, however
    // long the two take on a busy machine. The job comes first in the poll
    // and no other job is due then: a suspended job is due again at once,
    // and one that came first would be the only job the poll ever answers.
    ASSERT_EQ(kill(child_, SIGSTOP), 0);
    RepositorySql("SELECT qx_sandbox_add_script('mt_suspend_1', ARRAY['echo 1', 'echo done']); "
                  "SELECT qx_sandbox_add_job('MT_SUSPEND', 'SANDBOX', 1, false, '', '', ARRAY['mt_suspend_1']); "
                  "UPDATE qx_wrk_job_ctrl SET wjc_start_after = localtimestamp + interval '1 day' "
                  "WHERE wjc_status = 'W' AND wjc_name <> 'MT_SUSPEND'; "
                  "UPDATE qx_wrk_job_ctrl SET wjc_start_after = localtimestamp, "
                  "wjc_priority = -1 WHERE wjc_name = 'MT_SUSPEND'");
    AllowRepositoryConnections(false);
    ASSERT_EQ(kill(child_, SIGCONT), 0);
    ASSERT_TRUE(WaitForLog("Job MT_SUSPEND Suspended")) << ReadWholeFile(logFile_);
    EXPECT_TRUE(WaitForLog("Could not establish ODBC connection for Sequence"));
    EXPECT_EQ(StatusBetweenSuspensions("MT_SUSPEND"), "W\n");

    kill(child_, SIGTERM);
    EXPECT_EQ(WaitForExit(), 0);
    AllowRepositoryConnections(true);
    std::string log = ReadWholeFile(logFile_);
    EXPECT_NE(log.find("Logging the shutdown in meta data and closing connection"), std::string::npos);
    EXPECT_EQ(RepositorySql("SELECT ss_message FROM qx_sandbox_sched_status WHERE ss_action = 'STOP' AND "
                            "ss_scheduler = 'SANDBOX'"),
              "Scheduler serviced closed\n");
}

}  // namespace
