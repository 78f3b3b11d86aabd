// A UI configuration's document is read whole however long it is, or the
// read fails; it is never handed back cut.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "DaoLib/Scripts/UIConfigurationsTable.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// The quote in the name is doubled inside the SQL literal, and both sides are put in upper case so
// that the lookup ignores case.
const std::wstring kLookup = L"SELECT uc_key, uc_name, uc_type, uc_description, uc_config_json\n FROM "
                             L"meta.qx_ui_config\nWHERE UPPER(uc_name) = UPPER('it''s')\n;";

// The tests script the rows the statement yields and then look at its list of executed SQL to see
// how many reads were made.
class UIConfigurationDocument : public testing::Test {
protected:
    std::optional<UIConfigurationsJsonTableRow> Read(std::deque<FakeRow> rows)
    {
        statement->rows = std::move(rows);
        return factory.CreateUIConfigurationsTable(statement)->GetJsonByName(L"it's");
    }
    static FakeRow Configuration(const std::wstring& document) { return {3, L"It's", L"t", L"d", document}; }

    RecordingFactory factory {DatabaseType::Db2};
    std::shared_ptr<RecordingStatement> statement = std::make_shared<RecordingStatement>();
};

// 40000 characters are still read whole with one execution.
TEST_F(UIConfigurationDocument, ADocumentThatFitsIsReadOnce)
{
    const std::wstring document(40000, L'{');
    std::optional<UIConfigurationsJsonTableRow> row = Read({Configuration(document)});
    ASSERT_TRUE(row);
    EXPECT_EQ(Rdbms::ToWString(row->uc_config_json), document);
    EXPECT_EQ(Rdbms::ToWString(row->uc_name), L"It's");
    EXPECT_EQ(statement->executed, std::vector<std::wstring> {kLookup});
}

// At 40001 characters, one more than in the test before, a second read is needed; it repeats the
// same SQL.
TEST_F(UIConfigurationDocument, ALongerDocumentIsReadAgainAsWideAsItIs)
{
    const std::wstring document = std::wstring(40000, L'x') + L"}";
    // What a driver gives the first read, and then the second.
    std::optional<UIConfigurationsJsonTableRow> row = Read({Configuration(document), Configuration(document)});
    ASSERT_TRUE(row);
    EXPECT_EQ(Rdbms::ToWString(row->uc_config_json), document);
    EXPECT_EQ(statement->executed, (std::vector<std::wstring> {kLookup, kLookup}));
}

// The second read is only as wide as the length learned from the first, 40001, so a document that
// now has 40002 doesn't fit and the read throws instead of trying a third time.
TEST_F(UIConfigurationDocument, ADocumentThatGrewBetweenTheReadsIsRefused)
{
    try {
        Read({Configuration(std::wstring(40001, L'x')), Configuration(std::wstring(40002, L'x'))});
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "The value of column uc_config_json is longer than its buffer and could not be read whole");
    }
}

// Without a row there is no length to read again for, so one execution is enough.
TEST_F(UIConfigurationDocument, NoConfigurationOfTheName)
{
    EXPECT_FALSE(Read({}));
    EXPECT_EQ(statement->executed.size(), 1u);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
