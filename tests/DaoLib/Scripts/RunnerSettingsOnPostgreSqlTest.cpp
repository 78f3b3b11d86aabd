// The runner settings on the PostgreSQL fixture: read, replaced as a whole,
// and kept when the database refuses a replacement.

#include <map>
#include <string>

#include "DaoLib/Scripts/ScriptProcRunnerTable.h"
#include "common/TextConversion.h"
#include "rdbms/ExceptionBase.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// The twelve entries as stored, "number:text" each ("-" for NULL), from the
// entries given (entry number -> "number:text").
std::string Entries(const std::map<int, std::string>& given)
{
    std::string entries;
    for (int n = 1; n <= 12; ++n)
        entries += (n > 1 ? " " : "") + (given.contains(n) ? given.at(n) : std::string("-:-"));
    return entries;
}

class RunnerSettingsOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    void SetUp() override
    {
        UseTables();
        // Rows of another kind and another object, which no replacement touches.
        pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_val_1, ta_text_1) VALUES "
                   "(0, 'L', 1, 'link'), (5, 'R', 2, 'other object')");
        factory = FactoryFor(DatabaseType::SqlServer);
        table = factory->CreateScriptProcRunnerTable(nullptr);
    }

    // Every attribute row as (object, type, entries), seen from another
    // connection, so only what was committed.
    Rows Stored()
    {
        std::string entries;
        for (int n = 1; n <= 12; ++n) {
            const std::string N = std::to_string(n);
            entries += (n > 1 ? " || ' ' || " : "") + std::string("coalesce(ta_val_") + N +
                "::text, '-') || ':' || coalesce(ta_text_" + N + ", '-')";
        }
        qxtest::FixtureConnection other {qxtest::PgDsn};
        return other.Query("SELECT ta_obj_key, ta_type, " + entries + " FROM " + schema->Name() +
                           ".qx_table_attributes ORDER BY ta_obj_key, ta_type");
    }

    Rows StoredWithSettings(const std::map<int, std::string>& settings)
    {
        return {{"0", "L", Entries({{1, "1:link"}})},
                {"0", "R", Entries(settings)},
                {"5", "R", Entries({{1, "2:other object"}})}};
    }
    Rows StoredWithoutSettings()
    {
        return {{"0", "L", Entries({{1, "1:link"}})}, {"5", "R", Entries({{1, "2:other object"}})}};
    }

    static ScriptProcRunnerTableRow Settings(const std::map<int, std::pair<int32_t, std::wstring>>& entries)
    {
        ScriptProcRunnerTableRow settings;
        for (const auto& [n, entry] : entries) {
            settings.entries[n - 1].value.SetValue(entry.first);
            Rdbms::AssignWString(settings.entries[n - 1].text, entry.second);
        }
        return settings;
    }

    std::shared_ptr<IScriptProcRunnerTable> table;
};

TEST_F(RunnerSettingsOnPostgreSql, SettingsAreReadAndReplacedAsAWhole)
{
    for (const auto& entry : table->Get().entries)
        EXPECT_TRUE(entry.value.IsNull() && entry.text.IsNull()) << "nothing stored: all NULL";

    const std::wstring longest(64, L'é');
    ScriptProcRunnerTableRow settings = Settings({{3, {7, L"it's"}}, {12, {-5, longest}}});
    settings.entries[0].value.SetValue(1234567);  // a number without text
    table->Set(settings);
    table->Set(settings);
    EXPECT_EQ(Stored(), StoredWithSettings({{1, "1234567:-"}, {3, "7:it's"}, {12, "-5:" + ToUtf8(longest)}}))
        << "replaced, not added";

    ScriptProcRunnerTableRow read = table->Get();
    EXPECT_EQ(read.entries[0].value.GetValue(), 1234567);
    EXPECT_TRUE(read.entries[0].text.IsNull());
    EXPECT_EQ(read.entries[2].value.GetValue(), 7);
    EXPECT_EQ(Rdbms::ToWString(read.entries[2].text), L"it's");
    EXPECT_EQ(Rdbms::ToWString(read.entries[11].text), longest);

    // Halves of entries only: the settings go, nothing else does.
    ScriptProcRunnerTableRow halves;
    halves.entries[0].value.SetValue(1);
    Rdbms::AssignWString(halves.entries[1].text, L"two");
    table->Set(halves);
    EXPECT_EQ(Stored(), StoredWithoutSettings());
    EXPECT_TRUE(table->Get().entries[0].value.IsNull());
}

TEST_F(RunnerSettingsOnPostgreSql, AReplacementTheDatabaseRefusesKeepsTheStoredSettings)
{
    table->Set(Settings({{1, {1, L"one"}}}));
    // The repository's column is wider than the settings' texts; narrowed to
    // them here, it makes the database refuse a longer text.
    pg.Execute("ALTER TABLE qx_table_attributes ALTER COLUMN ta_text_1 TYPE varchar(64)");

    EXPECT_THROW(table->Set(Settings({{1, {2, std::wstring(65, L'x')}}})), Rdbms::ExceptionBase)
        << "a text longer than the column";
    EXPECT_EQ(Stored(), StoredWithSettings({{1, "1:one"}}));

    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type) VALUES (9, 'X')");
    EXPECT_EQ(Stored().size(), 4u) << "the connection commits its statements again";
}

TEST_F(RunnerSettingsOnPostgreSql, OfTwoStoredRowsOneIsRead)
{
    pg.Execute("INSERT INTO qx_table_attributes (ta_obj_key, ta_type, ta_val_1, ta_text_1) VALUES "
               "(0, 'R', 1, 'first'), (0, 'R', 2, 'second')");
    const int32_t value = table->Get().entries[0].value.GetValue();
    EXPECT_TRUE(value == 1 || value == 2);
}

}  // namespace
}  // namespace Quorix::Dao::Testing
