// The database-link load over the scripted back end: how the target's
// answer to its one INSERT ... SELECT becomes the task's outcome.

#include "tasks/dblinkload/DbLinkLoadTask.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/fixtures/ScriptedOdbcBackEnd.h"
#include "tests/tasks/TaskHarness.h"
#include "tests/tasks/odbcload/LoadTableRows.h"

using namespace Quorix::Odbc;

namespace {

// Runs RunDbLinkLoad with scripted answers for the load table's row and for the INSERT, then reads
// the status and message left in task.exchange. OracleLoad must prepare the harness before the
// run, because the object's key, name and target type shape both the queries and the messages. The
// first test varies the target's answer, while the second shows a load that stops before it has an
// INSERT to send.
constexpr int LoadKey = 31;

qxtest::TaskHarness& OracleLoad(qxtest::TaskHarness& task)
{
    // The key is set on the task and on its object alike, so that both name the same load table.
    task.objectKeyField = LoadKey;
    task.object.objectKey = LoadKey;
    task.object.objectType = 8;
    task.object.name = "SALES";
    task.object.fullName = "DW.SALES";
    // The target's type is separate from the repository type 2 given to the harness; with 5 the
    // INSERT carries the APPEND hint.
    task.object.targetDbType = 5;
    return task;
}

TEST(DbLinkLoadScripted, TheTargetsAnswerDecidesTheOutcome)
{
    struct Case {
        const char* name;
        std::function<void(qxtest::Answer&)> answer;
        int status;
        const char* message;
    };
    const Case cases[] = {
        // ODBC 3 drivers answer "no data" when the select finds no rows.
        {"no rows to load", [](qxtest::Answer& a) { a.Returns(SQL_NO_DATA); }, 1,
         "0 rows loaded into DW.SALES (using source column override)"},
        {"rows loaded", [](qxtest::Answer& a) { a.RowCount(3); }, 1,
         "3 rows loaded into DW.SALES (using source column override)"},
        {"refused", [](qxtest::Answer& a) { a.Fails("42S02", "ORA-00942: table or view does not exist"); }, -2,
         "ORA-00942: table or view does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& odbc = qxtest::UseScriptedOdbc();
        qxtest::TaskHarness task("QxRepo", "qxuser", 2);
        OracleLoad(task);
        // The row is filled by column number. The N in 24 selects the stored list in 4, and 16
        // names the source, which together give SELECT id, name FROM src.sales@link.
        odbc.On("qx_load_tab LEFT OUTER JOIN")
            .Rows({qxtest::LoadTableRow({{1, "D"}, {4, "id, name"}, {16, "src.sales@link"}, {24, "N"}})});
        // The fragment spells out the statement, so the case's answer is used only if the load
        // built exactly this text.
        c.answer(odbc.On("INSERT /*+ APPEND */ INTO DW.SALES SELECT id, name FROM src.sales@link"));
        RunDbLinkLoad(task.context);
        EXPECT_EQ(task.exchange.status, c.status);
        EXPECT_EQ(task.exchange.message, c.message);
    }
}

TEST(DbLinkLoadScripted, ALoadWithoutAColumnToSelectIsRefusedBeforeItsInsert)
{
    auto& odbc = qxtest::UseScriptedOdbc();
    qxtest::TaskHarness task("QxRepo", "qxuser", 2);
    OracleLoad(task);
    // The Y in 24 asks for the object's own columns, and no answer supplies one with a source.
    odbc.On("qx_load_tab LEFT OUTER JOIN").Rows({qxtest::LoadTableRow({{1, "D"}, {16, "src.sales@link"}, {24, "Y"}})});
    RunDbLinkLoad(task.context);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "No column of the load table DW.SALES has a source to load from.");
    // Status -2 would also follow from an INSERT the target refused, so the recorded statements
    // are searched to show that none was sent.
    for (const std::string& text : odbc.Statements())
        EXPECT_FALSE(text.starts_with("INSERT")) << text;
}

}  // namespace
