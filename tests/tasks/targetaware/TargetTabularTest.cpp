// Target-aware tasks on an MSAS Tabular target over the scripted
// repository: update and process actions run the tabular tool's stand-in
// and answer with its outcome; other actions name no procedure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tasks/targetaware/TargetAwareTask.h"
#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"
#include "tests/tasks/tabular/TabularTargetRows.h"

namespace {

using testing::HasSubstr;

// Fixture whose scripted target rows are optional: the constructor only fills in the object, and a
// test that needs a reachable target calls ScriptTarget before Run.
class TargetTabularTest : public testing::Test {
protected:
    TargetTabularTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        task.object.objectKey = 44;
        task.object.objectType = 5;
        task.object.targetDbType = 12;
        task.object.targetKey = 3;
        task.object.name = "T1";
        task.current.sequence = 99;
    }

    void ScriptTarget() { qxtest::ScriptTabularTarget(odbc, "qx_dbc_connect"); }

    void Run(std::int32_t action)
    {
        // Fresh flags and status 1 keep one action's outcome from passing for the next one's when
        // a test loops over actions on the same task.
        task.taskFlags = PerTaskFlags();
        task.exchange.status = 1;
        task.current.actionType = action;
        RunTargetAwareTask(task.context, 22);
    }

    // The statements run that contain the fragment.
    std::vector<std::string> StatementsWith(const std::string& fragment) const
    {
        std::vector<std::string> found;
        for (const std::string& statement : odbc.Statements())
            if (statement.find(fragment) != std::string::npos)
                found.push_back(statement);
        return found;
    }

    // Declared before task because members are initialised in declaration order, so the scripted
    // back end is in use before the harness is built.
    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
};

TEST_F(TargetTabularTest, UpdateAndProcessRunTheTabularToolAndAnswerWithItsOutcome)
{
    ScriptTarget();
    for (const std::int32_t action : {6, 8}) {
        SCOPED_TRACE(action);
        Run(action);
        EXPECT_EQ(task.exchange.status, 1);
        EXPECT_EQ(task.exchange.message, "Update successful.");
        EXPECT_EQ(task.exchange.flag, "EXTRETURN");
        // No procedure is looked up and no index pre-dropped.
        EXPECT_TRUE(StatementsWith("qx_pro_header").empty());
        EXPECT_FALSE(task.taskFlags.rebuildIndexesAfter);
    }
    // Checked once after the loop, so an audit statement from either action satisfies it.
    EXPECT_THAT(StatementsWith("QxWrkAudit"), testing::Contains(HasSubstr("'Table updated'")));

    // ScriptTarget is not called again after the reset, and the action that gave status 1 above
    // must now give -2.
    odbc.Reset();
    Run(6);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "Update Failed.");
    // The message ends in its own full stop and the log line adds another, hence the two. 99 is
    // the sequence set in the constructor.
    EXPECT_TRUE(task.Logged("3 99/0 Update Failed.."));
}

TEST_F(TargetTabularTest, ActionsThatNameNoProcedureOnATabularTargetSaySo)
{
    // No target is scripted here. The expected text carries the action's number, such as "Nothing
    // to do for action 7 on ", and what follows it is left unchecked.
    for (const std::int32_t action : {7, 18}) {
        SCOPED_TRACE(action);
        Run(action);
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_THAT(task.exchange.message, HasSubstr(Format("Nothing to do for action %d on ", action)));
    }
}

}  // namespace
