// The export through the loader over the stand-in loader: its command
// line, its log in the work folder, and its exit status as the task's.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/loader/ExportProgram.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/childprogram/ToolProgramStandIn.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"

namespace {

using qxtest::ToolProgramStandIn;

class ExportProgramTest : public testing::Test {
protected:
    ExportProgramTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        // A work folder without its trailing "/": the name is joined to it.
        task.settings.workFolder = folder / "out";
        task.settings.programDirectory = ToolProgramStandIn::Directory();
        task.settings.logLevel = 9;
    }

    // The numbers differ so that a swapped argument shows: 99 ends the log's name, while 5 and 7
    // come back as "Job 5, Task 7".
    void Run() { RunExportProgram(task.context, 44, "sales export", 99, 5, 7, status, message); }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    TempFolder folder;
    ToolProgramStandIn standIn;
    std::int32_t status = 0;
    std::string message;
};

TEST_F(ExportProgramTest, LoaderExportsIntoItsLogInTheWorkFolder)
{
    standIn.Output("1\nexported\n");
    standIn.Error("a note\n");
    Run();
    EXPECT_EQ(status, 1);
    // The message is the export's own text; the loader's second line, "exported", reaches only the
    // log file.
    EXPECT_EQ(message, "Export Completed Normally");
    EXPECT_EQ(
        standIn.Arguments("QxlOdl.exe"),
        (std::vector<std::string> {ToolProgramStandIn::Directory() + "QxlOdl.exe", "QXENV~ZIV_META_DSN~",
                                   "QXENV~ZIV_META_USER~", "QXENV~ZIV_META_PWD~", "QXENV~ZIV_META_SCHEMA~", "13", "44",
                                   "sales export", "export", "99", "9", "5", "7", "", "QXENV~ZIV_META_DSN_ARCH~"}));
    // Folder and name are joined without a separator, so "out" becomes the start of the file name.
    // Both output streams share the one file.
    EXPECT_EQ(ReadWholeFile(folder / "outqxl_sales export99.log"), "1\nexported\na note\n");
    EXPECT_TRUE(task.Logged("9 99/5 Export Completed Normally. Errno 0"));
    EXPECT_TRUE(task.Logged("9 99 QxlOdl call. Err:0 Success"));
    EXPECT_TRUE(task.Logged("9 99 QxlOdl returned 0 for Job 5, Task 7"));
}

TEST_F(ExportProgramTest, ExitStatusOtherThanZeroFailsTheExport)
{
    standIn.Exit(3);
    Run();
    EXPECT_EQ(status, -2);
    EXPECT_EQ(message, "Export Failed. A fatal error occurred in the export utility");
    EXPECT_TRUE(task.Logged("2 99/5 Export Failed. A fatal error occurred in the export utility. Errno 0"));
    // The start itself succeeded, so this line stays at level 9 while the lines about exit status
    // 3 go to level 2.
    EXPECT_TRUE(task.Logged("9 99 QxlOdl call. Err:0 Success"));
    EXPECT_TRUE(task.Logged("2 99 QxlOdl returned 3 for Job 5, Task 7"));

    // This folder holds no QxlOdl.exe, so the start fails and -1 is logged in place of the exit
    // status 3 scripted above.
    task.settings.programDirectory = folder.Path() + "/";
    Run();
    EXPECT_EQ(status, -2);
    EXPECT_EQ(message, "Unexpected system error when executing program QxlOdl.exe");
    EXPECT_TRUE(task.Logged("2 99 QxlOdl call. Err:2 No such file or directory"));
    EXPECT_TRUE(task.Logged("2 99 QxlOdl returned -1 for Job 5, Task 7"));
}

TEST(ExportLogPath, NameAndSequenceJoinTheFolderAsItStands)
{
    EXPECT_EQ(ExportLogPath("/w/", "a b", 3), "/w/qxl_a b3.log");
    EXPECT_EQ(ExportLogPath("/w", "a b", 3), "/wqxl_a b3.log");
    EXPECT_EQ(ExportLogPath("", "x", 12), "qxl_x12.log");
    // The object name cannot lead the file out of the folder.
    EXPECT_EQ(ExportLogPath("/w/", "../etc/x", 1), "/w/qxl_.._etc_x1.log");
}

}  // namespace
