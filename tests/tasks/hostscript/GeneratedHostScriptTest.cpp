// Host scripts the executor writes and runs on the scheduler's host, over
// the scripted repository with real scripts and result files: their
// failure paths, and scripts or output that a full disk cut.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/hostscript/ScriptTaskExecutor.h"
#include "tests/fixtures/SmallFileSystem.h"
#include "tests/fixtures/WaitFor.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::ConnectionRow;
using qxtest::LogRows;
using qxtest::Null;
using qxtest::StatementsWith;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class GeneratedHostScriptTest : public testing::Test {
protected:
    GeneratedHostScriptTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        task.current.taskKey = 7;
        task.current.jobKey = 5;
        task.current.taskName = "task1";
        task.object.objectType = 3;
        Arrange(folder.Path());
    }

    // The task's header, connections and job in a work directory, after the
    // rules already given (the first of equal rules answers).
    void Arrange(const std::string& directory)
    {
        task.settings.workDirectory = directory + "/";
        odbc.On("from qx_wrk_task_scr_hdr").Rows({{"W", "H", "", directory, 5, 0, 3, 3, "W", Null, Null}});
        odbc.On("FROM qx_dbc_connect WHERE dc_obj_key = 3 ").Rows({ConnectionRow(3, "W", "ScriptDsn", directory)});
        odbc.On("WHERE dc_attributes LIKE '%DataWarehouse;%'").Rows({ConnectionRow(1, "O", "QxRepo", "")});
        odbc.On("SELECT wjr_name FROM qx_wrk_job_run WHERE wjr_job_key = 5").Rows({{"nightly"}});
    }

    void Script(const std::vector<std::string>& lines) { qxtest::ScriptLines(odbc, 5, lines); }

    std::string File(const std::string& suffix) const { return task.settings.workDirectory + "qxl99j5t7h0a." + suffix; }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    TempFolder folder;
};

TEST_F(GeneratedHostScriptTest, OutputBecomesStatusMessageAndRows)
{
    const struct {
        const char* name;
        std::vector<std::string> script;
        bool continues;
        int status;
        std::string message;
        std::vector<std::string> auditRows, errorRows;
    } cases[] = {
        {"status, message and audit lines",
         {"echo 'echo off'", "echo 1", "echo Done", "echo \"it's one\"", "echo two", "echo 'a warning' >&2"},
         true,
         1,
         "Done",
         {"I it's one", "I two"},
         {"I a warning"}},
        {"a warning status", {"echo -1", "echo 'half done'"}, true, -1, "half done", {}, {}},
        {"no output", {"true"}, true, -1, "Script ran but no return status", {}, {}},
        {"exit code 1 leaves the outcome to the output",
         {"echo -2", "echo broken", "exit 1"},
         true,
         -2,
         "broken",
         {},
         {}},
        {"a status no script may give",
         {"echo OK", "echo fine", "echo more"},
         true,
         -3,
         "Invalid return code OK. fine",
         {"I more"},
         {"I OK", "I fine", "I more"}},
        {"exit code 2 fails, and what the script said still becomes rows",
         {"echo 1", "echo fine", "echo 'gone wrong' >&2", "exit 2"},
         false,
         -2,
         "The command exited with return value 2",
         {"I 1", "I fine"},
         {"I gone wrong"}},
        {"an audit file the script took away",
         {"echo 1", "rm -f '" + File("aud") + "'"},
         true,
         -2,
         "Failure to open Audit file. Err:2 No such file or directory",
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        Arrange(folder.Path());
        Script(c.script);
        EXPECT_EQ(ExecuteScriptTask(task.context, false), c.continues);
        EXPECT_EQ(task.exchange.status, c.status);
        EXPECT_THAT(task.exchange.message, testing::StartsWith(c.message));
        EXPECT_EQ(LogRows(odbc, "QxWrkAudit"), c.auditRows);
        EXPECT_EQ(LogRows(odbc, "QxWrkError"), c.errorRows);
    }
}

TEST_F(GeneratedHostScriptTest, CompletedScriptLogsNoError)
{
    Script({"echo 1", "echo Done"});
    ASSERT_TRUE(ExecuteScriptTask(task.context, false));
    EXPECT_TRUE(task.Logged(Format("9 99/0 Script %-100s. Exit code 0", File("bat").c_str())));
    EXPECT_FALSE(task.Logged("Err:"));
}

TEST_F(GeneratedHostScriptTest, LookupFailuresStopBeforeAnyScriptIsWritten)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::string logged;
        std::string message;
    } cases[] = {
        {"no script connection",
         [this] {
             odbc.On("from qx_wrk_task_scr_hdr").Rows({{"W", "H", "", folder.Path(), 5, 0, 0, 0, "W", Null, Null}});
         },
         "2 99/0 No script connection set", ""},
        {"connection unreadable",
         [this] { odbc.On("FROM qx_dbc_connect WHERE dc_obj_key = 3 ").Fails("08S01", "link down"); },
         "2 99/0 Failed read of connection info: ", ""},
        {"repository connection unreadable",
         [this] { odbc.On("WHERE dc_attributes LIKE '%DataWarehouse;%'").Fails("08S01", "link down"); },
         "2 99/0 Failed to find meta-repository connection: ", ""},
        {"no job name", [this] { odbc.On("SELECT wjr_name FROM qx_wrk_job_run WHERE wjr_job_key = 5").Rows({}); },
         "2 99/0 Failed to find job name: ", ""},
        {"script lines unreadable", [this] { odbc.On("WHERE sl_obj_key = 5").Fails("42S02", "gone"); },
         "2 99/0 Script line lookup error", "Error fetching script lines "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        c.arrange();
        Arrange(folder.Path());
        Script({"echo 1", "echo Done"});
        task.exchange.message.clear();
        EXPECT_FALSE(ExecuteScriptTask(task.context, false));
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_TRUE(task.Logged(c.logged));
        EXPECT_FALSE(std::filesystem::exists(File("aud")));
    }
}

TEST_F(GeneratedHostScriptTest, NamesPlantedInTheWorkFolderAreNeverWrittenOrRun)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "planting files of another user needs root";
    constexpr uid_t Nobody = 65534;
    const std::string victim = folder.Path() + "/victim";
    const std::string marker = folder.Path() + "/ran";
    const struct {
        const char* name;
        std::string planted;
        bool asLink;
    } cases[] = {
        {"a script another user made", "bat", false},
        {"a link in place of the audit file", "aud", true},
        {"a link in place of the error file", "err", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        odbc.Reset();
        Arrange(folder.Path());
        for (const char* suffix : {"bat", "aud", "err"})
            std::filesystem::remove(File(suffix));
        std::ofstream(victim) << "precious";
        if (c.asLink)
            std::filesystem::create_symlink(victim, File(c.planted));
        else
            std::ofstream(File(c.planted)) << "#!/bin/sh\ntouch '" << marker << "'\n";
        ASSERT_EQ(lchown(File(c.planted).c_str(), Nobody, Nobody), 0);
        Script({"echo 1", "echo Done"});
        EXPECT_FALSE(ExecuteScriptTask(task.context, false));
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_THAT(task.exchange.message, HasSubstr(File(c.planted)));
        EXPECT_THAT(task.exchange.message, HasSubstr("belongs to another user (uid 65534)"));
        EXPECT_EQ(ReadWholeFile(victim), "precious");
        EXPECT_FALSE(std::filesystem::exists(marker));
    }
}

// A script may leave a FIFO, or a link to /proc/kmsg (a regular file whose
// reads wait for the kernel's next message, without end, when root reads
// it), in place of its result files. Neither holds the job thread: the FIFO
// is refused at once, the link read without waiting, each failure named.
TEST_F(GeneratedHostScriptTest, ResultFilesAreReadWithoutWaiting)
{
    const int kmsg = open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (kmsg >= 0)
        close(kmsg);
    const std::string wouldWait = "Err:11 Resource temporarily unavailable";
    const struct {
        const char* name;
        const char* suffix;
        const char* replacement;
        int status;
        std::string message, logged;
    } cases[] = {
        {"a FIFO for the error file", "err", "mkfifo", 1, "Done", "Failure to open error file. Err:6 it is a FIFO"},
        {"/proc/kmsg for the error file", "err", "ln -s /proc/kmsg", 1, "Done",
         "Failure to open error file. " + wouldWait},
        {"/proc/kmsg for the audit file", "aud", "ln -s /proc/kmsg", -2, "Failure to open Audit file. " + wouldWait,
         "Failure to open Audit file. " + wouldWait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.replacement).find("kmsg") != std::string::npos && kmsg < 0)
            continue;
        odbc.Reset();
        Arrange(folder.Path());
        task.log.clear();
        const std::string replaced = "'" + File(c.suffix) + "'";
        Script({"echo 1", "echo Done", "rm -f " + replaced, std::string(c.replacement) + " " + replaced});
        qxtest::ReturnsOrExits(c.name, [&] { ExecuteScriptTask(task.context, false); });
        EXPECT_EQ(task.exchange.status, c.status);
        EXPECT_THAT(task.exchange.message, testing::StartsWith(c.message));
        EXPECT_TRUE(task.Logged(c.logged));
    }
}

// A limit on the size of the files this process writes, for the time of a
// test (the signal the kernel sends at the limit is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_ {};
    sighandler_t oldHandler_ = SIG_DFL;
};

TEST_F(GeneratedHostScriptTest, ScriptThatCannotBeWrittenFailsWithTheFileAndTheReason)
{
    // On a full file system, or where none can be mounted, under a file-size
    // limit below the script's size: either way the system refuses the write.
    qxtest::SmallFileSystem disk(64);
    std::optional<FileSizeLimit> limit;
    std::string reason = "No space left on device";
    if (disk.Mounted()) {
        odbc.Reset();
        Arrange(disk.Path());
        std::ofstream(disk.Path() + "/filler") << std::string(128 * 1024, 'x');
    } else {
        limit.emplace(4);
        reason = "File too large";
    }
    Script({"echo 1", "echo Done"});
    EXPECT_FALSE(ExecuteScriptTask(task.context, false));
    limit.reset();
    const std::string failure = "Writing the file " + File("bat") + " has failed: " + reason;
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, failure);
    EXPECT_THAT(LogRows(odbc, "QxWrkError"), ElementsAre("I " + failure));
    // Nothing half written is left, and nothing ran.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(File("bat"))));
    EXPECT_FALSE(std::filesystem::exists(File("aud")));
}

TEST_F(GeneratedHostScriptTest, OutputCutByAFullDiskFailsTheTask)
{
    qxtest::SmallFileSystem disk(64);
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system can be mounted here";
    odbc.Reset();
    Arrange(disk.Path());
    // About 140 KB of audit lines for a file system of 64 KB, from a script
    // that ends well all the same.
    Script({"echo 1", "echo Done",
            "seq 2000 | sed 's/^/an audit line of a script whose output fills the disk, number /'", "exit 0"});
    EXPECT_FALSE(ExecuteScriptTask(task.context, false));
    const std::string failure = "The script output file " + File("aud") + " may be incomplete: No space left on device";
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, failure);
    EXPECT_THAT(LogRows(odbc, "QxWrkError"), testing::Contains("I " + failure));
    // What the script did write is kept as audit rows.
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"),
                testing::Contains("I an audit line of a script whose output fills the disk, number 1"));
}

}  // namespace
