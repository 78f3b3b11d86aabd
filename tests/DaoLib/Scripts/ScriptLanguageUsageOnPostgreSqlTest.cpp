// Which templates and scripts use which script language, on the PostgreSQL
// fixture.

#include <algorithm>
#include <string>
#include <vector>

#include "DaoLib/Scripts/ScriptLanguageUsageJoin.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

using ScriptLanguageUsageOnPostgreSql = RepositoryOnPostgreSql;

// Gives a missing value a printable form, so a language without users can be compared like the
// other rows, and GetValue is called only when there is a value.
std::wstring IntegerText(const IntegerColumn& column)
{
    return column.IsNull() ? L"NULL" : std::to_wstring(column.GetValue());
}

TEST_F(ScriptLanguageUsageOnPostgreSql, EveryLanguageWithEachHeaderThatUsesIt)
{
    UseTables({"Scripts/TemplateTables.sql"});
    // Inserted with the keys 3, 1, 2, so the check for ascending keys cannot pass merely through
    // insertion order.
    pg.Execute("INSERT INTO qx_script_language (sl_key, sl_name, sl_file_extension) VALUES "
               "(3, 'Unused', 'u'), (1, 'Shell', 'sh'), (2, 'Python', 'py')");
    // Neither the missing key nor 99 matches a language, so both templates must be absent from the
    // result.
    pg.Execute("INSERT INTO qx_tem_header (th_obj_key, th_name, th_script_language_key) VALUES "
               "(10, 'both', 1), (11, 'template b', 1), (12, 'no language', NULL), (13, 'unknown language', 99)");
    // Key 10 and its name also exist among the templates. Both uses must remain, told apart by the
    // type: 3 for scripts, 4 for templates.
    pg.Execute("INSERT INTO qx_scr_header (sh_obj_key, sh_name, sh_script_language_key) VALUES "
               "(10, 'both', 1), (21, 'script', 2), (22, 'no language', NULL)");
    factory = FactoryFor(DatabaseType::SqlServer);

    std::vector<int32_t> languages;
    std::vector<std::wstring> rows;
    for (const ScriptLanguageUsageJoinRow& row : factory->CreateScriptLanguageUsageJoin(nullptr)->List()) {
        languages.push_back(row.sl_key.GetValue());
        rows.push_back(Rdbms::ToWString(row.sl_name) + L" " + IntegerText(row.usage_obj_type) + L" " +
                       IntegerText(row.usage_obj_key) + L" " +
                       (row.usage_obj_name.IsNull() ? L"NULL" : Rdbms::ToWString(row.usage_obj_name)));
    }
    // Only the language key has a fixed order; rows of one language may come in any, so they are
    // sorted before comparing.
    EXPECT_TRUE(std::is_sorted(languages.begin(), languages.end()));
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows,
              (std::vector<std::wstring> {L"Python 3 21 script", L"Shell 3 10 both", L"Shell 4 10 both",
                                          L"Shell 4 11 template b", L"Unused NULL NULL NULL"}));
}

}  // namespace
}  // namespace Quorix::Dao::Testing
