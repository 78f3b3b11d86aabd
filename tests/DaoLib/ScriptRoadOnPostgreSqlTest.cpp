// The reads on the job thread's road to a task's script, end to end on the
// PostgreSQL fixture: a factory on a borrowed connection, the task script
// lines of a job run, a script's lines and its language.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "DaoLib/Scripts/ScrHeaderTable.h"
#include "DaoLib/Scripts/ScrLineTable.h"
#include "DaoLib/Scripts/ScriptLanguageTable.h"
#include "DaoLib/Work/WrkTaskScrLineTable.h"
#include "rdbms/TransformRowSet.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

class ScriptRoadOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    // No extra SQL files are needed. This leaves a factory for Teradata, which the tests replace
    // when they want another repository type.
    void SetUp() override { UseTables(); }

    // Reads the row set to its end and copies the texts, so expectations can compare whole
    // vectors.
    std::vector<std::wstring> Lines(RowSet<std::wstring> lines) { return {lines.begin(), lines.end()}; }
};

TEST_F(ScriptRoadOnPostgreSql, JobThreadReadsTheTaskScriptLinesOfItsRunInOrder)
{
    // Widened so that the line of 4001 characters below can be stored at all; the limit under test
    // is the one on the reading side.
    pg.Execute("ALTER TABLE qx_wrk_task_scr_line ALTER COLUMN wtsl_line TYPE varchar(5000)");
    pg.Execute("INSERT INTO qx_wrk_task_scr_line VALUES (12, 34, 56, 3, 'echo ''three'''), (12, 34, 56, 1, 'echo one'),"
               " (12, 34, 56, 2, NULL), (12, 34, 57, 1, 'other run'), (12, 35, 56, 1, 'other task'),"
               " (13, 34, 56, 1, 'other job'), (20, 1, 1, 1, repeat('x', 4000)), (21, 1, 1, 1, repeat('x', 4001))");
    // Made before the tables are asked for, since FactoryFor also resets the global repository
    // settings to this type.
    factory = FactoryFor(DatabaseType::SqlServer);

    auto read = [this](int32_t jobKey, int32_t taskKey, int32_t sequence) {
        // The table goes at once; the row set keeps its statement.
        std::shared_ptr<IRowSet<WrkTaskScrLineTableRow>> rows =
            factory->CreateWrkTaskScrLineTable(nullptr)->GetByJobKeyTaskKeyAndSequence(jobKey, taskKey, sequence);
        return TransformRowSet(rows, &WrkTaskScrLineTableRow::GetLine);
    };

    EXPECT_EQ(Lines(read(12, 34, 56)), (std::vector<std::wstring> {L"echo one", L"", L"echo 'three'"}))
        << "ascending line numbers, a NULL line empty, nothing of another run, task or job";

    // A run without lines must give a usable row set that is both empty and already at its end,
    // not a null pointer.
    RowSet<std::wstring> none = read(12, 34, 99);
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_TRUE(none->IsEnd());

    EXPECT_EQ(Lines(read(20, 1, 1)), std::vector<std::wstring> {std::wstring(4000, L'x')});
    // The exception comes from read itself, before a line is asked for, so the first row is
    // already fetched when the row set is handed back. 4000 characters fit; 4001 do not.
    EXPECT_THROW(read(21, 1, 1), std::logic_error) << "a longer line is not cut short";
}

TEST_F(ScriptRoadOnPostgreSql, ScriptLinesAreWrittenCopiedReadAndDeleted)
{
    factory = FactoryFor(DatabaseType::Teradata);
    std::shared_ptr<IScrLineTable> table = factory->CreateScrLineTable(nullptr);
    // The text really contains two quotes in a row, and it must come back unchanged: each has to
    // be escaped on its own. The lines are also inserted out of order, to show that the read sorts
    // them.
    table->Insert(42, 3, L"echo 'it''s'");
    table->Insert(42, 1, L"");
    table->Insert(42, 2, L"échappé");
    table->Insert(43, 1, L"other script");
    // The version comes first, then the script's key. Script 43 exists by now, so the query on the
    // version table also shows that only script 42 was copied.
    table->CopyToVersion(5, 42);

    EXPECT_EQ(Lines(TransformRowSet<ScrLineTableRow>(table->GetByObjectKey(42), &ScrLineTableRow::GetLine)),
              (std::vector<std::wstring> {L"", L"échappé", L"echo 'it''s'"}));
    EXPECT_EQ(pg.Query("SELECT sl_version_no, sl_obj_key, sl_line_no FROM qx_scr_line_v ORDER BY sl_line_no"),
              (std::vector<std::vector<std::string>> {{"5", "42", "1"}, {"5", "42", "2"}, {"5", "42", "3"}}));
    RowSet<ScrLineTableRow> empty = table->GetByObjectKey(44);
    EXPECT_TRUE(empty->IsEmpty() && empty->IsEnd());

    EXPECT_TRUE(table->DeleteByObject(42));
    EXPECT_FALSE(table->DeleteByObject(42)) << "nothing left to delete";
    EXPECT_EQ(pg.Query("SELECT sl_obj_key FROM qx_scr_line"), std::vector<std::vector<std::string>> {{"43"}});
}

TEST_F(ScriptRoadOnPostgreSql, ScriptLanguagesAreFoundByKeyAndNameAndDeletedAfterTheirReferences)
{
    factory = FactoryFor(DatabaseType::SqlServer);
    std::shared_ptr<IScriptLanguageTable> table = factory->CreateScriptLanguageTable(nullptr);
    table->Insert(L"Shell", L"POSIX sh", L"sh", L"/bin/sh $SCRIPT_NAME$");
    table->Insert(L"O'Python", L"", L"py", L"python3 $SCRIPT_NAME$");
    // Insert returns no key, so it is looked up directly. The text form is kept for building SQL
    // below, the number for calls to the table.
    const std::string shell = pg.Query("SELECT sl_key FROM qx_script_language WHERE sl_name = 'Shell'").at(0).at(0);
    const int32_t shellKey = std::stoi(shell);

    std::optional<ScriptLanguageTableRow> found = table->GetByKey(shellKey);
    ASSERT_TRUE(found);
    EXPECT_EQ(Rdbms::ToWString(found->sl_file_extension), L"sh");
    EXPECT_EQ(Rdbms::ToWString(found->sl_command), L"/bin/sh $SCRIPT_NAME$");
    EXPECT_FALSE(table->GetByKey(shellKey + 100));
    // Differs from the stored name in case and holds a quote, so one lookup covers both the
    // folding of case and the escaping.
    ASSERT_TRUE(table->GetByName(L"o'PYTHON"));
    EXPECT_EQ(Rdbms::ToWString(table->GetByName(L"o'PYTHON")->sl_name), L"O'Python");

    // Renames the first language in place; together with the insert that follows, SHELL and shell
    // now both match Shell. The lookup must then fail rather than pick one of them.
    table->Update(shellKey, L"SHELL", L"d", L"bash", L"bash $SCRIPT_NAME$");
    table->Insert(L"shell", L"", L"sh", L"sh");
    EXPECT_THROW(table->GetByName(L"Shell"), std::runtime_error) << "two languages differ only in case";

    std::vector<std::wstring> names;
    for (const ScriptLanguageTableRow& row : table->List())
        names.push_back(Rdbms::ToWString(row.sl_name));
    // Two languages from the start and one added later; the update must not have added a row. The
    // order is not checked.
    EXPECT_EQ(names.size(), 3u);

    // One script header and one template header refer to the language about to be deleted. The
    // second script header holds 999, a key that must survive, so clearing every reference would
    // be noticed.
    pg.Execute("INSERT INTO qx_scr_header (sh_obj_key, sh_script_language_key) VALUES (1, " + shell + "), (2, 999)");
    pg.Execute("INSERT INTO qx_tem_header (th_obj_key, th_script_language_key) VALUES (1, " + shell + ")");
    table->Delete(shellKey);
    EXPECT_FALSE(table->GetByKey(shellKey));
    EXPECT_EQ(pg.Query("SELECT sh_obj_key, sh_script_language_key FROM qx_scr_header ORDER BY sh_obj_key"),
              (std::vector<std::vector<std::string>> {{"1", "NULL"}, {"2", "999"}}));
    EXPECT_EQ(pg.Query("SELECT th_script_language_key FROM qx_tem_header"),
              std::vector<std::vector<std::string>> {{"NULL"}});
}

TEST_F(ScriptRoadOnPostgreSql, ScriptHeadersAreInsertedFoundAndChanged)
{
    // The version table is the header table with a version number in front, and has to exist
    // before CopyToVersion writes to it.
    pg.Execute("CREATE TABLE qx_scr_header_v (sh_version_no integer, LIKE qx_scr_header)");
    factory = FactoryFor(DatabaseType::Teradata);
    std::shared_ptr<IScrHeaderTable> table = factory->CreateScrHeaderTable(nullptr);
    // The two headers differ in the flag before the language key: header 7, with false, must have
    // no sh_updated, while header 8, with true, gets one earlier than its sh_created. A missing
    // language key is stored as NULL.
    EXPECT_TRUE(table->Insert(7, L"load'it", L"purpose", L"H", L"me", L"new", false, std::nullopt, 3));
    EXPECT_TRUE(table->Insert(8, L"Beta", L"", L"X", L"me", L"new", true, 4, 3));

    std::optional<ScrHeaderTableRow> loaded = table->GetByName(L"LOAD'IT");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->sh_user_key.GetValue(), 0);
    EXPECT_TRUE(loaded->sh_updated.IsNull());
    EXPECT_TRUE(loaded->sh_compiled.IsNull());
    EXPECT_TRUE(loaded->sh_script_language_key.IsNull());
    // The comparison is done by the database, so the test needs no clock of its own; a true result
    // arrives as the text 1.
    EXPECT_EQ(
        pg.Query("SELECT sh_script_language_key, sh_updated < sh_created FROM qx_scr_header WHERE sh_obj_key = 8"),
        (std::vector<std::vector<std::string>> {{"4", "1"}}));

    std::vector<int32_t> keys;
    for (const ScrHeaderTableRow& row : table->List())
        keys.push_back(row.sh_obj_key.GetValue());
    EXPECT_EQ(keys, (std::vector<int32_t> {8, 7})) << "BETA before LOAD'IT";

    table->UpdateTypeAndLanguage(8, L"F", std::nullopt);
    // sh_updated was NULL for header 7 until here, so the final query sees the effect of this
    // call. The type H in the same row shows that the change made to header 8 did not reach header
    // 7.
    table->MarkUpdated(7);
    table->CopyToVersion(2, 7);
    table->Delete(8);
    EXPECT_EQ(pg.Query("SELECT sh_obj_key, sh_type, sh_updated IS NOT NULL FROM qx_scr_header"),
              (std::vector<std::vector<std::string>> {{"7", "H", "1"}}));
    EXPECT_EQ(pg.Query("SELECT sh_version_no, sh_name FROM qx_scr_header_v"),
              (std::vector<std::vector<std::string>> {{"2", "load'it"}}));
}

}  // namespace
}  // namespace Quorix::Dao::Testing
