// The SQL-block runner over the stand-in runner and the scripted
// repository: its command line, its two files as the task's status,
// message and error-log rows, and the task of result codes 16 and 17.

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/TaskExecutorTable.h"
#include "tasks/sqlblock/SqlBlockRunner.h"
#include "tasks/sqlblock/SqlBlockTask.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::LogRows;
using qxtest::ToolProgramStandIn;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

constexpr const char* PresetMessage =
    "Execution of application QxlSQL.exe failed! Please check the scheduler log-file.";

class SqlBlockRunnerTest : public testing::Test {
protected:
    SqlBlockRunnerTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        task.settings.workDirectory = folder.Path() + "/";
        task.settings.programDirectory = ToolProgramStandIn::Directory();
        task.settings.logLevel = 9;
        run.resultCode = 16;
        run.objectType = 5;
        run.objectKey = 44;
    }

    bool Run() { return RunSqlBlock(task.context, run); }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    TempFolder folder;
    ToolProgramStandIn standIn;
    SqlBlockRun run;
};

TEST_F(SqlBlockRunnerTest, RunnerGetsItsArgumentsAndItsFilesGoWhenRead)
{
    standIn.Output("1\nBlock ran\n");
    ASSERT_TRUE(Run());
    const std::string files = folder.Path() + "/QxlSQL_S99_T7";
    EXPECT_EQ(run.detailFile, files + ".det");
    EXPECT_EQ(run.logFile, files + ".log");
    // The work directory goes without its trailing "/".
    EXPECT_EQ(
        standIn.Arguments("QxlSQL.exe"),
        (std::vector<std::string> {ToolProgramStandIn::Directory() + "QxlSQL.exe", "QXENV~ZIV_META_DSN~",
                                   "QXENV~ZIV_META_USER~", "QXENV~ZIV_META_PWD~", "QXENV~ZIV_META_SCHEMA~", "99", "9",
                                   folder.Path(), files + ".det", "update", "44", "5", "QXENV~ZIV_META_DSN_ARCH~"}));
    EXPECT_TRUE(task.Logged("9 99/0 \"\"" + ToolProgramStandIn::Directory() + "QxlSQL.exe\" \"QXENV~ZIV_META_DSN~\""));
    EXPECT_TRUE(task.Logged("\"QXENV~ZIV_META_DSN_ARCH~\"  > \"" + files + ".log\" 2>&1\""));
    EXPECT_TRUE(task.Logged("9 99/0 SQL Block process returned 0 for Job 5, Task 7, Seq 99"));
    EXPECT_EQ(task.exchange.status, 1);
    EXPECT_EQ(task.exchange.message, "Block ran");
    EXPECT_EQ(run.statusText, "1");
    EXPECT_FALSE(Exists(run.logFile));
    EXPECT_FALSE(Exists(run.detailFile));

    run.resultCode = 17;
    ASSERT_TRUE(Run());
    EXPECT_EQ(standIn.Arguments("QxlSQL.exe")[9], "custom");
}

TEST_F(SqlBlockRunnerTest, LogFileGivesStatusMessageAndRows)
{
    struct Case {
        const char* output;
        std::int32_t status;
        const char* statusText;
        const char* message;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"echo off\r\n1\r\nBlock ran\r\n", 1, "1", "Block ran", {}},
        {"-1\nwarned\nfirst\nit's second\n", -1, "-1", "warned", {"I first", "I it's second"}},
        {"letters only\n", -2, "letters only", PresetMessage, {}},
        {"0\nnothing\n", -2, "0", "nothing", {}},
        {"5\n", 5, "5", PresetMessage, {}},
        {"", -2, "", PresetMessage, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        odbc.Reset();
        standIn.Output(c.output);
        ASSERT_TRUE(Run());
        EXPECT_EQ(task.exchange.status, c.status);
        EXPECT_EQ(run.statusText, c.statusText);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_EQ(LogRows(odbc, "QxWrkError"), c.rows);
    }
}

TEST_F(SqlBlockRunnerTest, DetailLinesFollowAsRowsAndQuotesAreDoubledOnce)
{
    const std::string quotes(254, '\'');
    standIn.Output("1\nok\n" + quotes + "\n" + std::string(300, 'x') + "\n");
    standIn.Detail("echo off\ndetail one\n\ndetail 'two'\n");
    ASSERT_TRUE(Run());
    EXPECT_THAT(LogRows(odbc, "QxWrkError"),
                ElementsAre("I " + quotes, "I " + std::string(254, 'x'), "I " + std::string(46, 'x'), "I detail one",
                            "I detail 'two'"));
    EXPECT_THAT(qxtest::StatementsWith(odbc, "QxWrkError(")[0],
                StartsWith("{call QxWrkError(\t N'I',N'JOB1',N'task1', 99 ,N'" + quotes + quotes + "'"));

    // An empty detail file writes nothing and goes.
    odbc.Reset();
    standIn.Detail("");
    standIn.Output("1\nok\n");
    ASSERT_TRUE(Run());
    EXPECT_THAT(LogRows(odbc, "QxWrkError"), IsEmpty());
    EXPECT_FALSE(Exists(run.detailFile));
}

TEST_F(SqlBlockRunnerTest, MissingLogFileFailsTheTaskAndTheDetailIsStillRead)
{
    standIn.Output("1\nfine\n");
    standIn.Detail("detail line\n");
    standIn.RemoveOutput();
    ASSERT_TRUE(Run());
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_THAT(task.exchange.message, StartsWith("Failure to open Audit file. Err:2 No such file or directory "));
    EXPECT_TRUE(task.Logged("2 99/0 Failure to open log file. Err:2 No such file or directory"));
    EXPECT_THAT(LogRows(odbc, "QxWrkError"), ElementsAre("I detail line"));
}

TEST_F(SqlBlockRunnerTest, FilesWithRowsThatFailedStay)
{
    odbc.On("{call QxWrkError(").Fails("42000", "refused");
    standIn.Output("-2\nfailed\nreason\n");
    standIn.Detail("more\n");
    ASSERT_TRUE(Run());
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "failed");
    EXPECT_TRUE(Exists(run.logFile));
    EXPECT_TRUE(Exists(run.detailFile));
    EXPECT_TRUE(task.Logged("2 99/0 reason"));
    EXPECT_TRUE(task.Logged("2 99/0 QxWrkError write error."));
    EXPECT_TRUE(task.Logged("2 99/0 more"));
    EXPECT_TRUE(task.Logged("2 99/0 QxWrkError write error18."));
}

TEST_F(SqlBlockRunnerTest, RunnerThatCannotStartStopsTheTask)
{
    task.settings.programDirectory = folder.Path() + "/";
    EXPECT_FALSE(Run());
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message,
              "Unexpected system error when executing program QxlSQL.exe: Cannot start " + folder / "QxlSQL.exe" +
                  ": No such file or directory");
    EXPECT_TRUE(task.Logged("9 99/0 SQLBlock call. Err:2 No such file or directory"));
    EXPECT_TRUE(task.Logged("9 99/0 SQL Block process returned -1 for Job 5, Task 7, Seq 99"));
}

// A folder at the log's name keeps the runner from starting: the message
// says so, naming the file.
TEST_F(SqlBlockRunnerTest, RunnerWhoseLogCannotBeMadeNamesWhy)
{
    const std::string log = folder / "QxlSQL_S99_T7.log";
    std::filesystem::create_directory(log);
    EXPECT_FALSE(Run());
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message,
              "Unexpected system error when executing program QxlSQL.exe: Cannot open " + log + ": Is a directory");
    EXPECT_TRUE(task.Logged("9 99/0 " + task.exchange.message));
}

TEST_F(SqlBlockRunnerTest, ResultCodesSixteenAndSeventeenRunTheBlockAndAnswerWithTheirCode)
{
    task.current.objectType = 6;
    task.objectKeyField = 45;
    task.exchange.flag = "REJOIN";
    standIn.Output("1\ncustom block ran\n");
    const TaskExecutor* executor = BuiltInTaskExecutors().Find(17);
    ASSERT_NE(executor, nullptr);
    (*executor)(task.context, 17);
    EXPECT_EQ(task.exchange.flag, "REJOIN17");
    EXPECT_EQ(task.exchange.status, 1);
    EXPECT_EQ(task.exchange.message, "custom block ran");
    const std::vector<std::string> words = standIn.Arguments("QxlSQL.exe");
    EXPECT_THAT(std::vector<std::string>(words.begin() + 9, words.begin() + 12), ElementsAre("custom", "45", "6"));

    ASSERT_NE(BuiltInTaskExecutors().Find(16), nullptr);
    (*BuiltInTaskExecutors().Find(16))(task.context, 16);
    EXPECT_EQ(task.exchange.flag, "REJOIN16");
    EXPECT_EQ(standIn.Arguments("QxlSQL.exe")[9], "update");
}

}  // namespace
