// DB2 command-window scripts, run by the stand-in db2cmd (on PATH for this
// program) over the scripted repository.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/hostscript/Db2CommandScript.h"
#include "tests/fixtures/SmallFileSystem.h"
#include "tests/fixtures/WaitFor.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::LogRows;
using qxtest::Null;
using testing::ElementsAre;

class Db2CommandScriptTest : public testing::Test {
protected:
    Db2CommandScriptTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 3, "META.")
    {
        task.settings.password = "pw";
        task.settings.workDirectory = folder / "work";
        std::filesystem::create_directories(folder / "work");
        setenv("PATH", (std::string(QX_DB2CMD_STAND_IN) + ":" + originalPath).c_str(), 1);
        setenv("QX_DB2CMD_RECORD", (folder / "db2cmd").c_str(), 1);
        unsetenv("QX_DB2CMD_REPORT");
        unsetenv("QX_DB2CMD_REPORT_LINK");
        unsetenv("QX_DB2CMD_EXIT");
        ScriptRepository();
    }

    // The server and the task's lines; longer fragments a test adds answer
    // first.
    void ScriptRepository()
    {
        odbc.On("CURRENT SERVER").Rows({{"DB2PROD"}});
        // A null line is not skipped: it becomes an empty line between the two statements of the
        // command file.
        odbc.On("qx_wrk_task_scr_line").Rows({{"LOAD FROM a OF DEL INSERT INTO t;"}, {Null}, {"COMMIT;"}});
    }
    ~Db2CommandScriptTest() override
    {
        setenv("PATH", originalPath.c_str(), 1);
        unsetenv("QX_DB2CMD_REPORT_LINK");
    }

    // What is left in the work folder after a run.
    std::size_t WorkFiles() const
    {
        // Only the top level is counted. A run folder left behind counts as one, whatever it
        // contains.
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(folder / "work"), std::filesystem::directory_iterator()));
    }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    TempFolder folder;
    std::string originalPath = std::getenv("PATH");
};

TEST_F(Db2CommandScriptTest, CommandFileConnectsRunsTheLinesAndIsGoneAfterwards)
{
    // The report has a blank line and trailing blanks. The error rows expected below show that the
    // blank line is left out and the blanks are cut off.
    setenv("QX_DB2CMD_REPORT", "DB20000I  The SQL command completed successfully.\n\n1000 rows committed   \n", 1);
    ASSERT_TRUE(RunDb2CommandScript(task.context));

    EXPECT_EQ(ReadWholeFile(folder / "db2cmd.ctl"),
              "CONNECT TO DB2PROD USER qxuser USING pw;\nLOAD FROM a OF DEL INSERT INTO t;\n\nCOMMIT;\n");
    EXPECT_EQ(ReadWholeFile(folder / "db2cmd.mode"), "600\n");
    EXPECT_EQ(ReadWholeFile(folder / "db2cmd.folder-mode"), "700\n");
    const std::string arguments = ReadWholeFile(folder / "db2cmd.args");
    // The file name is built from sequence 99, job 5 and task 7, the same keys as in the query for
    // the lines. The folder adds an ending that differs between runs, which the pattern leaves
    // open.
    EXPECT_THAT(arguments,
                testing::MatchesRegex("-c\n-w\ndb2\n-t\n-f\n.*/work/qxl99j5t7h0\\.[^/]+/qxl99j5t7h0\\.ctl\n"
                                      "-z\n.*/work/qxl99j5t7h0\\.[^/]+/qxl99j5t7h0\\.aud\n"));
    EXPECT_EQ(WorkFiles(), 0u);

    EXPECT_EQ(task.exchange.status, 1);
    EXPECT_EQ(task.exchange.message, "Load completed. 1000 rows committed");
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"), ElementsAre());
    EXPECT_THAT(LogRows(odbc, "QxWrkError"),
                ElementsAre("I DB20000I  The SQL command completed successfully.", "I 1000 rows committed"));
    EXPECT_THAT(qxtest::StatementsWith(odbc, "qx_wrk_task_scr_line"),
                ElementsAre("Select wtsl_line from META.qx_wrk_task_scr_line where wtsl_job_key = 5 and "
                            "wtsl_task_key = 7 and wtsl_sequence = 99 order by wtsl_line_no;"));
}

TEST_F(Db2CommandScriptTest, ReturnCodesGiveStatusMessageAndAuditRow)
{
    // Codes 0 to 2 keep the count of committed rows in the message, and the other codes drop it.
    // Only code 0 writes no audit row; the others write one with the letter I, W or E, and its
    // text is the message without that count.
    const struct {
        const char* exitCode;
        std::int32_t status;
        std::string message;
        std::vector<std::string> auditRows;
    } cases[] = {
        {"0", 1, "Load completed. 5 rows committed", {}},
        {"1", 1, "Select returned no rows.5 rows committed", {"I Select returned no rows."}},
        {"2", -1, "DB2 Command or SQL statement warning.5 rows committed", {"W DB2 Command or SQL statement warning."}},
        {"3",
         -3,
         "Unknown return code from DB2 cli. Return code 3",
         {"E Unknown return code from DB2 cli. Return code 3"}},
        {"4",
         -2,
         "DB2 Command or SQL statement error. Load failed",
         {"E DB2 Command or SQL statement error. Load failed"}},
        {"8",
         -2,
         "DB2 Command line processor system error. Load failed",
         {"E DB2 Command line processor system error. Load failed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        // This also clears the rows recorded for the previous case, which would otherwise be
        // counted again below.
        odbc.Reset();
        odbc.On("CURRENT SERVER").Rows({{"DB2PROD"}});
        setenv("QX_DB2CMD_EXIT", c.exitCode, 1);
        setenv("QX_DB2CMD_REPORT", "SQL3107W  There is at least one warning message.\n5 rows committed\n", 1);
        // The result is true even for codes that fail the load: it tells that the script was run,
        // while the status tells how it went.
        EXPECT_TRUE(RunDb2CommandScript(task.context));
        EXPECT_EQ(task.exchange.status, c.status);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_EQ(LogRows(odbc, "QxWrkAudit"), c.auditRows);
        // Every report line is an error row, whatever the outcome.
        EXPECT_EQ(LogRows(odbc, "QxWrkError").size(), 2u);
        EXPECT_EQ(WorkFiles(), 0u);
    }
}

TEST_F(Db2CommandScriptTest, WithoutAUserTheConnectionNamesNoLogin)
{
    // The password remains set, which shows that an empty user alone removes the whole login from
    // the connect line.
    task.settings.user.clear();
    ASSERT_TRUE(RunDb2CommandScript(task.context));
    // The connect line takes 20 characters with its line end, so the 21st is the L of LOAD: the
    // script follows directly.
    EXPECT_EQ(ReadWholeFile(folder / "db2cmd.ctl").substr(0, 21), "CONNECT TO DB2PROD;\nL");
    // No report file: its failure is only logged.
    EXPECT_TRUE(task.Logged("2 99/0 Failure to open Audit file. Err:2 "));
    EXPECT_EQ(task.exchange.status, 1);
}

// A report file that is a link to /proc/kmsg (a regular file whose reads
// wait for the kernel's next message, without end, when root reads it)
// holds no job thread: it is read without waiting, and the failed read is
// named.
TEST_F(Db2CommandScriptTest, AReportThatWouldMakeAReadWaitIsNamed)
{
    // The probe opens without waiting, and skips the test where the user may not read this file.
    const int kmsg = open("/proc/kmsg", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (kmsg < 0)
        GTEST_SKIP() << "/proc/kmsg cannot be read here";
    close(kmsg);
    setenv("QX_DB2CMD_REPORT_LINK", "/proc/kmsg", 1);
    qxtest::ReturnsOrExits("The report's read", [&] { EXPECT_TRUE(RunDb2CommandScript(task.context)); });
    // Error 11 is what a read that must not wait returns on Linux when nothing is there to be
    // read.
    EXPECT_TRUE(task.Logged("2 99/0 Failure to open Audit file. Err:11 Resource temporarily unavailable"));
    EXPECT_EQ(task.exchange.status, 1);
}

TEST_F(Db2CommandScriptTest, StopsLeaveNoCommandFileBehind)
{
    // The scripted failures use longer fragments than ScriptRepository does, so they answer first
    // although the usual answers are added after them.
    const struct {
        const char* name;
        std::function<void(qxtest::ScriptedOdbcBackEnd&)> script;
        std::string path;
        std::string message;
    } cases[] = {
        {"the current server cannot be asked", [](auto& o) { o.On("Select CURRENT SERVER").Fails("42704", "no such"); },
         "", "Cound not find our database name "},
        {"the script lines cannot be read", [](auto& o) { o.On("META.qx_wrk_task_scr_line").Fails("42704", "gone"); },
         "", "Could not find script in qx_wrk_task_scr_line "},
        {"the command window is missing", [](auto&) {}, "/nowhere",
         "Unexpected system error when executing the script"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "db2cmd.ctl");
        odbc.Reset();
        c.script(odbc);
        ScriptRepository();
        if (!c.path.empty())
            setenv("PATH", c.path.c_str(), 1);
        EXPECT_FALSE(RunDb2CommandScript(task.context));
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_EQ(WorkFiles(), 0u);
    }
    // A failed fetch of the lines still runs what was read.
    odbc.Reset();
    setenv("PATH", (std::string(QX_DB2CMD_STAND_IN) + ":" + originalPath).c_str(), 1);
    odbc.On("CURRENT SERVER").Rows({{"DB2PROD"}});
    odbc.On("qx_wrk_task_scr_line").Rows({{"A;"}, {"B;"}});
    // The server's row and its end pass, then the first line.
    odbc.OnCall("SQLFetch").Fails("HY000", "lost").AfterCalls(3);
    ASSERT_TRUE(RunDb2CommandScript(task.context));
    // The fourth fetch failed before B; was read, so the file ends after A; and the task still
    // succeeds.
    EXPECT_EQ(ReadWholeFile(folder / "db2cmd.ctl"), "CONNECT TO DB2PROD USER qxuser USING pw;\nA;\n");
    EXPECT_EQ(task.exchange.status, 1);
}

TEST_F(Db2CommandScriptTest, CommandFileOnAFullDiskFailsTheTaskAndIsGone)
{
    qxtest::SmallFileSystem disk(64);
    // Mounting takes rights that not every machine grants, so the test is skipped there and does
    // not fail.
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system can be mounted here";
    task.settings.workDirectory = disk.Path();
    // The filler uses up the space beforehand. The run can still create its folder and file, and
    // fails only when it writes the text.
    std::ofstream(disk.Path() + "/filler") << std::string(128 * 1024, 'x');
    EXPECT_FALSE(RunDb2CommandScript(task.context));
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_THAT(task.exchange.message,
                testing::MatchesRegex("Writing the file " + disk.Path() +
                                      "/qxl99j5t7h0\\.[^/]+/qxl99j5t7h0\\.ctl has failed: No space left on device"));
    // There is no report to copy here, so the single error row is the task's own message.
    EXPECT_THAT(LogRows(odbc, "QxWrkError"), ElementsAre("I " + task.exchange.message));
    // Nothing ran, and the file with the password is gone.
    EXPECT_FALSE(std::filesystem::exists(folder / "db2cmd.args"));
    // The one entry left is the filler; the run's folder is removed on this failure too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Path()), std::filesystem::directory_iterator()),
              1);
}

TEST(Db2CommandTexts, ConnectLine)
{
    // Without a user the password x is left out of the line as well.
    EXPECT_EQ(Db2ConnectLine("SRV", "", "x"), "CONNECT TO SRV;\n");
    EXPECT_EQ(Db2ConnectLine("SRV", "u", "p"), "CONNECT TO SRV USER u USING p;\n");
}

}  // namespace
