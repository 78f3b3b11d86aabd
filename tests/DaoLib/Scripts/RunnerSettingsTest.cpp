// Replacing the runner settings: the new row is checked and written out
// before anything changes, and the delete and the insert take effect
// together.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Scripts/ScriptProcRunnerTable.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

const std::wstring kDelete = L"Execute DELETE FROM meta.qx_table_attributes \nWHERE ta_type = 'R' AND ta_obj_key = 0;";

class RunnerSettings : public testing::Test {
protected:
    // The statement's executions and the connection's transaction calls, in
    // order.
    std::vector<std::wstring> Calls() const
    {
        std::vector<std::wstring> calls;
        for (const std::wstring& call : statement->calls) {
            // Other recorded calls are left out, so the tests depend only on what runs and where
            // the transaction begins and ends.
            if (call.starts_with(L"Execute") || call.ends_with(L"Transaction"))
                calls.push_back(call);
        }
        return calls;
    }

    RecordingFactory factory {DatabaseType::SqlServer};
    // Members are initialized in the order of their declaration: the statement needs the factory,
    // and the table needs both. The cast is unchecked and relies on the recording connection
    // creating a RecordingStatement.
    std::shared_ptr<RecordingStatement> statement =
        std::static_pointer_cast<RecordingStatement>(factory.connection->CreateStatement());
    std::shared_ptr<IScriptProcRunnerTable> table = factory.CreateScriptProcRunnerTable(statement);
    ScriptProcRunnerTableRow settings;
};

TEST_F(RunnerSettings, ACompleteEntryReplacesTheStoredRowInOneTransaction)
{
    // Entries count from zero and columns from one, so entries[2] fills ta_val_3 and ta_text_3.
    settings.entries[2].value.SetValue(7);
    Rdbms::AssignWString(settings.entries[2].text, L"it's");
    settings.entries[0].value.SetValue(1234567);  // no text: written, but not complete
    Rdbms::AssignWString(settings.entries[11].text, L"");  // no number

    table->Set(settings);

    // The twelve numbers come before the twelve texts; only the last text goes without a comma.
    std::wstring columns;
    for (int n = 1; n <= 12; ++n)
        columns += L"ta_val_" + std::to_wstring(n) + L", ";
    for (int n = 1; n <= 12; ++n)
        columns += L"ta_text_" + std::to_wstring(n) + (n < 12 ? L", " : L"");
    EXPECT_EQ(Calls(),
              (std::vector<std::wstring> {
                  L"BeginTransaction",
                  kDelete,
                  L"Execute INSERT INTO meta.qx_table_attributes (ta_obj_key, ta_type, " + columns +
                      L")\nVALUES (0, 'R', 1234567, NULL, 7, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                      L"NULL, NULL, NULL, 'it''s', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '');",
                  L"CommitTransaction",
              }));
}

// A number in one entry and a text in another don't make a complete entry, so the delete is
// committed without an insert.
TEST_F(RunnerSettings, SettingsWithoutCompleteEntryLeaveNoneStored)
{
    settings.entries[0].value.SetValue(1);
    Rdbms::AssignWString(settings.entries[1].text, L"only a text");

    table->Set(settings);

    EXPECT_EQ(Calls(), (std::vector<std::wstring> {L"BeginTransaction", kDelete, L"CommitTransaction"}));
}

TEST_F(RunnerSettings, AnInsertThatAddsNoRowRollsTheDeleteBack)
{
    settings.entries[0].value.SetValue(1);
    Rdbms::AssignWString(settings.entries[0].text, L"x");
    // One result per execution: the delete succeeds, then the insert reports that it added no row.
    statement->executeResults = {Rdbms::StatementResult::Success, Rdbms::StatementResult::NoData};

    try {
        table->Set(settings);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Can't add script or procedure runner row");
    }
    const std::vector<std::wstring> calls = Calls();
    // The calls are begin, delete, insert and rollback. Checking the count first keeps the index
    // below within range.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1], kDelete);
    EXPECT_EQ(calls.back(), L"RollbackTransaction");
}

TEST_F(RunnerSettings, SettingsInAnInconsistentStateChangeNothing)
{
    settings.entries[4].value.SetValue(1);
    Rdbms::AssignWString(settings.entries[4].text, L"abc");
    *settings.entries[4].text.GetIndicator() = 3;  // half a character

    EXPECT_THROW(table->Set(settings), std::logic_error);
    // Not even a transaction was begun, so the settings are checked before the database is
    // touched.
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace Quorix::Dao::Testing
