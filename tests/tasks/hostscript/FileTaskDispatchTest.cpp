// The executor's file branches as the job thread reaches them: the header
// chooses the branch, and the loaded files are renamed only after a load
// that went through.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/hostscript/ScriptTaskExecutor.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"

namespace {

using qxtest::Null;

class FileTaskDispatchTest : public testing::Test {
protected:
    FileTaskDispatchTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        task.current.taskKey = 7;
        task.current.jobKey = 5;
        task.current.taskName = "sales";
        odbc.On("from qx_wrk_task_scr_hdr").Rows({{"W", "X", "", folder.Path(), 0, 31, 2, 2, "W", Null, Null}});
        odbc.On("from qx_load_tab where lt_obj_key = 31")
            .Rows({{0, "E", "sales.xml", folder.Path(), "sales_$SEQUENCE$.xml", folder / "archive", "sales.trg",
                    folder.Path(), Null, folder / "archive", "|", Null}});
        odbc.On("from qx_load_col where lc_obj_key = 31").Rows({{"id", "int", Null, "ID"}});
        folder.Write("sales.trg", "");
    }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    TempFolder folder;
};

TEST_F(FileTaskDispatchTest, XmlLoadThatWentThroughRenamesTheTriggerThenTheDataFile)
{
    folder.Write("sales.xml", "<s><r><ID>1</ID></r></s>");
    ASSERT_TRUE(ExecuteScriptTask(task.context, false));
    EXPECT_EQ(task.exchange.status, 1);
    ASSERT_EQ(task.renames.size(), 2u);
    EXPECT_EQ(task.renames[0].triggerFlag, 1);
    EXPECT_EQ(task.renames[0].sourceFileName, "sales.trg");
    EXPECT_EQ(task.renames[0].targetDirectory, folder / "archive");
    EXPECT_EQ(task.renames[0].targetPattern, "");
    EXPECT_EQ(task.renames[1].triggerFlag, 0);
    EXPECT_EQ(task.renames[1].sourceDirectory, folder.Path());
    EXPECT_EQ(task.renames[1].sourceFileName, "sales.xml");
    EXPECT_EQ(task.renames[1].targetPattern, "sales_$SEQUENCE$.xml");
}

TEST_F(FileTaskDispatchTest, FilesOfAFailedLoadStayWhereTheyAre)
{
    folder.Write("sales.xml", "<s><r><ID>1</r></s>");
    EXPECT_TRUE(ExecuteScriptTask(task.context, false));
    EXPECT_EQ(task.exchange.message, "Unable to parse the row data. Failed ");
    EXPECT_TRUE(task.renames.empty());

    // A load that cannot start ends the executor early.
    folder.Write("sales.xml", "");
    EXPECT_FALSE(ExecuteScriptTask(task.context, false));
    EXPECT_EQ(task.exchange.message, "Unable to find the root element. Failed ");
    EXPECT_TRUE(task.renames.empty());
}

}  // namespace
