/*
 * Runs a tabular update against scripted repository answers and checks the rows it writes back. A
 * test scripts the target, picks a scenario through the object's name, calls Run, and then looks
 * up the statements that reached the repository by the procedure they call. Normal output becomes
 * audit and error rows with status I, a failure becomes a row with status E.
 */
#include "tasks/tabular/TabularUpdate.h"
#include "tests/repository/ScriptedReaderTest.h"
#include "tests/tasks/tabular/TabularTargetRows.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class TabularUpdate : public ScriptedReaderTest {
protected:
    void SetUp() override
    {
        ScriptedReaderTest::SetUp();
        object.name = "T1";
        object.targetKey = 3;
        // These values return in the expected rows: 812 follows the two names, 31 and 7 close the
        // audit call, and 812/2 opens a logged line.
        task = {"Nightly", "update_t1", 812, 2, 7, 31, 30000};
    }

    // The scripted answer is found by the text after FROM, so the dbo. prefix must match the
    // statement.
    void ScriptTarget() { qxtest::ScriptTabularTarget(*odbc, "dbo.qx_dbc_connect"); }

    bool Run()
    {
        return RunTabularUpdate(task, *meta, object,
                                [this](const std::string& text, int level) { logged.emplace_back(text, level); });
    }

    structQxlObject object;
    TabularUpdateTask task;
    std::vector<std::pair<std::string, int>> logged;
};

}  // namespace

TEST_F(TabularUpdate, AuditLinesThenTheMessageBecomeAuditRowsAndDetailsErrorRows)
{
    ScriptTarget();
    EXPECT_TRUE(Run());
    const auto audits = StatementsWith("QxWrkAudit");
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_EQ(
        audits[0],
        "{call dbo.QxWrkAudit(\t N'I',N'Nightly',N'update_t1', 812 ,N'Partition P1 processed',N'',N'', 31 , 7 )}");
    EXPECT_THAT(audits[1], HasSubstr("N'I',N'Nightly',N'update_t1', 812 ,N'Table updated'"));
    const auto errors = StatementsWith("QxWrkError");
    EXPECT_THAT(errors.front(), HasSubstr("N'I',N'Nightly',N'update_t1', 812 ,N'arg "));
}

TEST_F(TabularUpdate, FailuresBecomeErrorRows)
{
    struct Case {
        std::string objectName;
        bool scriptTarget;
        std::string errorRow;
    };
    const Case cases[] = {
        {"T1", false, "N'E',N'Nightly',N'update_t1', 812 ,N'Failed to get target info'"},
        {"NOAUDIT", true,
         "N'E',N'Nightly',N'update_t1', 812 ,N'The Quorix MSAS Tabular executable exited with the code 2. "
         "Wait error code 0.'"},
        {"", true, "'Unable to extract tabular metadata from the Data Warehouse due to a missing required parameter.'"},
    };
    for (const auto& c : cases) {
        // Without the reset, error rows of earlier turns would count towards the single row
        // expected below.
        odbc->Reset();
        if (c.scriptTarget)
            ScriptTarget();
        object.name = c.objectName;
        EXPECT_FALSE(Run()) << c.objectName;
        const auto errors = StatementsWith("QxWrkError");
        ASSERT_EQ(errors.size(), 1u) << c.objectName;
        EXPECT_THAT(errors[0], HasSubstr(c.errorRow));
        EXPECT_TRUE(StatementsWith("QxWrkAudit").empty());
    }

    // A row that cannot be written is logged and the others still go.
    odbc->Reset();
    ScriptTarget();
    object.name = "WARN";
    // The failing audit write makes the run false although the update itself went on, and the
    // error rows are still sent.
    odbc->On("QxWrkAudit").Fails("42000", "no procedure");
    EXPECT_FALSE(Run());
    EXPECT_THAT(logged, testing::Contains(std::pair<std::string, int>("812/2 Failure QxWrkAudit write error.", 3)));
    EXPECT_THAT(StatementsWith("QxWrkError").back(), HasSubstr("N'E',N'Nightly',N'update_t1'"));
}
