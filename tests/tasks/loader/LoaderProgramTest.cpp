// The loader-program executor over the stand-in loader and the scripted
// repository: its command line, and its log and detail files as the task's
// status, message, audit and error rows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/hostscript/ScriptTaskExecutor.h"
#include "tasks/loader/LoaderProgram.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/hostscript/ScriptedRows.h"

namespace {

using qxtest::LogRows;
using qxtest::Null;
using qxtest::ToolProgramStandIn;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

class LoaderProgramTest : public testing::Test {
protected:
    LoaderProgramTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        // The trailing "/" matters, as the test of the command line expects the files directly
        // under this folder, as in "qxl_5_7_99.log".
        task.settings.workDirectory = folder.Path() + "/";
        task.settings.programDirectory = ToolProgramStandIn::Directory();
        task.settings.logLevel = 9;
        structQxlTask& record = task.current;
        record.objectKey = 44;
        record.sequence = 99;
        record.jobName = "JOB1";
        record.taskName = "load_a";
        record.jobKey = 5;
        record.taskKey = 7;
        task.object.objectKey = 44;
        task.object.objectType = 8;
    }

    // The result tells whether the loader could be started, not whether the load went well: a
    // missing log file still gives true, with status -2 in the exchange.
    bool Run() { return RunLoaderProgram(task.context, outcome); }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    TempFolder folder;
    ToolProgramStandIn standIn;
    LoaderRunOutcome outcome;
};

// Gives the words as the loader receives them, after the shell has taken the quotes off. Only
// type, action and database vary; 44, 99, 5 and 7 come from the fixture's record and object, and
// the 9 is its log level. The empty database still counts as a word, so the last word keeps its
// place.
std::vector<std::string> LoaderWords(const std::string& objectType, const std::string& action,
                                     const std::string& database)
{
    return {ToolProgramStandIn::Directory() + "QxlOdl.exe",
            "QXENV~ZIV_META_DSN~",
            "QXENV~ZIV_META_USER~",
            "QXENV~ZIV_META_PWD~",
            "QXENV~ZIV_META_SCHEMA~",
            objectType,
            "44",
            "load_a",
            action,
            "99",
            "9",
            "5",
            "7",
            database,
            "QXENV~ZIV_META_DSN_ARCH~"};
}

TEST_F(LoaderProgramTest, CommandLineFollowsTheObject)
{
    struct Case {
        const char* name;
        std::int32_t objectType, updateKey;
        std::vector<std::string> words;
        const char* logLine;
    };
    // Object types 8 and 13 are both passed as "0", while 3 and 5 are passed as they are. Only
    // type 3 gets the action ScriptExec, and it gets a database only when updateKey is not zero:
    // 12 gives "primary", 0 gives "". For a load table an updateKey of 3 changes nothing.
    const Case cases[] = {
        {"load table", 8, 3, LoaderWords("0", "Load", ""), "99/0 File Processing required for Job 5, Task 7"},
        {"export", 13, 3, LoaderWords("0", "Load", ""), "99/0 File Processing required for Job 5, Task 7"},
        {"script with an update procedure", 3, 12, LoaderWords("3", "ScriptExec", "primary"),
         "99/0 Script Processing required for Job 5, Task 7"},
        {"script without one", 3, 0, LoaderWords("3", "ScriptExec", ""),
         "99/0 Script Processing required for Job 5, Task 7"},
        {"fact table", 5, 0, LoaderWords("5", "Load", ""), "99/0 File Processing required for Job 5, Task 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        task.object.objectType = c.objectType;
        task.object.updateKey = c.updateKey;
        ASSERT_TRUE(Run());
        EXPECT_EQ(standIn.Arguments("QxlOdl.exe"), c.words);
        EXPECT_TRUE(task.Logged(c.logLine));
    }
    // The names are built from job 5, task 7 and sequence 99, which no case changes, so checking
    // after the loop is enough.
    const std::string files = folder.Path() + "/qxl_5_7_99";
    EXPECT_EQ(outcome.logFile, files + ".log");
    EXPECT_EQ(outcome.detailFile, files + ".det");
    // This is the command of the last case, hence type 5 and Load. The whole command stands in one
    // more pair of quotes around the quoted program path and the redirections.
    EXPECT_TRUE(task.Logged("9 99/0 \"\"" + ToolProgramStandIn::Directory() +
                            "QxlOdl.exe\" \"QXENV~ZIV_META_DSN~\" \"QXENV~ZIV_META_USER~\" \"QXENV~ZIV_META_PWD~\" "
                            "\"QXENV~ZIV_META_SCHEMA~\" 5 44 \"load_a\" \"Load\" 99 9 5 7 \"\" "
                            "\"QXENV~ZIV_META_DSN_ARCH~\"  > \"" +
                            files + ".log\" 2> \"" + files + ".det\"\""));
}

TEST_F(LoaderProgramTest, LogFileGivesStatusMessageAndAuditRows)
{
    struct Case {
        const char* output;
        std::int32_t status;
        const char* message;
        std::vector<std::string> auditRows;
    };
    // A line of exactly "1" or "-1" gives the status, the line after it the message, and later
    // lines become audit rows without their carriage return. "01", "+1" and "OK" do not count as a
    // status: the result is then -2, and the lines are run together as the message, so "OK" and
    // "second line" give "OKsecond line".
    const Case cases[] = {
        {"echo off\r\n1\r\nLoaded 10 rows\r\nrow 'x' skipped\r\n", 1, "Loaded 10 rows", {"I row 'x' skipped"}},
        {"OK\nsecond line\n", -2, "OKsecond line", {}},
        {"-1\nwith warnings\n", -1, "with warnings", {}},
        {"01\nmessage\n", -2, "01message", {}},
        {"+1\n", -2, "+1", {}},
        {"", -2, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // Clears the statements of the case before, whose audit rows would otherwise be counted
        // again here.
        odbc.Reset();
        standIn.Output(c.output);
        ASSERT_TRUE(Run());
        EXPECT_EQ(task.exchange.status, c.status);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_EQ(LogRows(odbc, "QxWrkAudit"), c.auditRows);
    }
    // The last case had empty output, so no status text was found, although the exchange holds -2.
    EXPECT_EQ(outcome.returnStatusText, "");
    standIn.Output("1\nok\n");
    standIn.Exit(5);
    ASSERT_TRUE(Run());
    // The exit code is only logged; the files decide.
    EXPECT_EQ(task.exchange.status, 1);
    EXPECT_EQ(outcome.exitStatus, 5);
    EXPECT_EQ(outcome.returnStatusText, "1");
    EXPECT_TRUE(task.Logged("9 99/0 QxlOdl returned 5 for Job 5, Task 7"));
    EXPECT_TRUE(task.Logged("9 99/0 QxlOdl result: ok"));
}

TEST_F(LoaderProgramTest, DetailLinesBecomeErrorRows)
{
    standIn.Output("1\ndone\n");
    // Four lines give two rows: the empty line and the one of blanks with a carriage return are
    // dropped.
    standIn.Error("first failure\n\n   \r\nsecond 'one'\n");
    ASSERT_TRUE(Run());
    // Error rows do not touch the status, which still comes from the log file's "1".
    EXPECT_EQ(task.exchange.status, 1);
    EXPECT_THAT(LogRows(odbc, "QxWrkError"), ElementsAre("I first failure", "I second 'one'"));
    EXPECT_THAT(
        qxtest::StatementsWith(odbc, "QxWrkError("),
        ElementsAre(StartsWith("{call QxWrkError(\t N'I',N'JOB1',N'load_a', 99 ,N'first failure',N'',N'', 7 , 5 ,"),
                    testing::_));
}

TEST_F(LoaderProgramTest, RowsThatCannotBeWrittenAreLoggedAndReadingGoesOn)
{
    odbc.On("{call QxWrkAudit(").Fails("42000", "audit refused");
    odbc.On("{call QxWrkError(").Fails("42000", "error refused");
    standIn.Output("-1\nwarned\nfirst\nsecond\n");
    standIn.Error("broken\n");
    ASSERT_TRUE(Run());
    EXPECT_EQ(task.exchange.status, -1);
    EXPECT_EQ(task.exchange.message, "warned");
    // The refusal of "first" does not stop the reading: "second" is tried as well, and the text of
    // a refused row goes to the task's log instead.
    EXPECT_EQ(qxtest::StatementsWith(odbc, "QxWrkAudit(").size(), 2u);
    EXPECT_TRUE(task.Logged("2 99/0 QxWrkAudit write error "));
    EXPECT_TRUE(task.Logged("2 99/0 second"));
    EXPECT_TRUE(task.Logged("2 99/0 QxWrkError write error "));
    EXPECT_TRUE(task.Logged("2 99/0 broken"));
}

TEST_F(LoaderProgramTest, MissingLogFileFailsTheTask)
{
    standIn.Output("1\nfine\n");
    standIn.RemoveOutput();
    // The loader did run, so the result is true and the failure shows only in the status and
    // message.
    ASSERT_TRUE(Run());
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_THAT(task.exchange.message, StartsWith("Failure to open Audit file. Err:2 No such file or directory "));
    EXPECT_TRUE(task.Logged("2 99/0 Failure to open Audit log file. Err:2 No such file or directory"));
    EXPECT_THAT(LogRows(odbc, "QxWrkAudit"), IsEmpty());
}

TEST_F(LoaderProgramTest, LoaderThatCannotStartStopsTheTask)
{
    task.settings.programDirectory = folder.Path() + "/";
    // Without a started loader there are no files to read, so the executor returns false and sets
    // the status and message itself.
    EXPECT_FALSE(Run());
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "Unexpected system error when executing program QxlOdl.exe");
    EXPECT_EQ(outcome.exitStatus, -1);
    EXPECT_TRUE(task.Logged("9 99/0 QxlOdl call. Err:2 No such file or directory"));
}

TEST_F(LoaderProgramTest, UnixHostScriptRunsThroughTheLoader)
{
    task.object.objectKey = 61;
    task.object.objectType = 3;
    odbc.On("from qx_wrk_task_scr_hdr").Rows({{"H", "H", "", folder.Path(), 3, 0, 2, 0, "U", Null, Null}});
    standIn.Output("-1\nscript warned\n");
    // True comes with a status of -1 here, since a script that ends with a warning has still run.
    EXPECT_TRUE(ExecuteScriptTask(task.context, false));
    EXPECT_EQ(task.objectKeyField, 61);
    EXPECT_EQ(task.exchange.status, -1);
    EXPECT_EQ(task.exchange.message, "script warned");
    // Word 0 is the program's path, which puts the action at index 8.
    EXPECT_EQ(standIn.Arguments("QxlOdl.exe")[8], "ScriptExec");

    // The scripted header row still answers, so this second run reaches the loader again and fails
    // only at its start.
    task.settings.programDirectory = folder.Path() + "/";
    EXPECT_FALSE(ExecuteScriptTask(task.context, false));
    EXPECT_EQ(task.exchange.message, "Unexpected system error when executing program QxlOdl.exe");
}

}  // namespace
