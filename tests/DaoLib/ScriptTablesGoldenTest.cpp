// The SQL texts of the script tables: lines, languages and headers.

#include <gtest/gtest.h>

#include "DaoLib/Scripts/ScrHeaderTable.h"
#include "DaoLib/Scripts/ScrLineTable.h"
#include "DaoLib/Scripts/ScriptLanguageTable.h"
#include "TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// Compares the SQL that the script line, script language and script header tables run with
// expected texts written out here. Each test hands ExpectGoldenTexts a function that creates the
// table through the factory, then a list of cases: a label, one database type or kEveryDatabase,
// the call to make and the statements it should lead to, in order. Where the databases need
// different SQL, a shared helper makes the same call for each of them, so the expected texts
// differ by dialect alone. Constants hold the column lists and value blocks that several cases
// share; their order must match the order of the values.
TEST(ScriptTablesGolden, ScrLineTable)
{
    // Every quote inside a text is doubled, whatever its neighbours: echo 'it''s' already holds
    // two quotes in a row, which become four, and its last quote plus the closing delimiter gives
    // three at the end. An empty line is expected as '' and not as NULL. CopyToVersion selects the
    // version number as a constant, so the lines are copied within the database. GetByObjectKey
    // needs its ORDER BY, since SQL promises no row order without one and a script's lines must
    // come back in sequence.
    ExpectGoldenTexts<IScrLineTable>(
        [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) { return f.CreateScrLineTable(s); },
        {
            {"Insert",
             DatabaseType::Db2,
             [](IScrLineTable& t) { t.Insert(42, -3, L"echo 'it''s'"); },
             {L"INSERT INTO meta.qx_scr_line (sl_obj_key, sl_line_no, sl_line) VALUES (42, -3, 'echo ''it''''s''')"}},
            // SQL Server keeps every character of an N'' literal only.
            {"Insert",
             DatabaseType::SqlServer,
             [](IScrLineTable& t) { t.Insert(42, -3, L"echo '\u591C'"); },
             {L"INSERT INTO meta.qx_scr_line (sl_obj_key, sl_line_no, sl_line) VALUES (42, -3, N'echo ''\u591C''')"}},
            {"Insert empty line",
             DatabaseType::Oracle,
             [](IScrLineTable& t) { t.Insert(42, 1, L""); },
             {L"INSERT INTO meta.qx_scr_line (sl_obj_key, sl_line_no, sl_line) VALUES (42, 1, '')"}},
            {"CopyToVersion",
             kEveryDatabase,
             [](IScrLineTable& t) { t.CopyToVersion(5, 42); },
             {L"INSERT INTO meta.qx_scr_line_v (sl_version_no, sl_obj_key, sl_line_no, sl_line) "
              L"SELECT 5, sl_obj_key, sl_line_no, sl_line FROM meta.qx_scr_line WHERE sl_obj_key = 42"}},
            {"GetByObjectKey",
             kEveryDatabase,
             [](IScrLineTable& t) { t.GetByObjectKey(-1); },
             {L"SELECT sl_obj_key, sl_line_no, sl_line\nFROM meta.qx_scr_line\nWHERE sl_obj_key = -1\n"
              L"ORDER BY sl_line_no"}},
            {"DeleteByObject",
             kEveryDatabase,
             [](IScrLineTable& t) { t.DeleteByObject(42); },
             {L"DELETE FROM meta.qx_scr_line WHERE sl_obj_key = 42"}},
        });
}

// Shared by the three SELECT texts and by the Oracle and Teradata inserts, which supply a value
// for sl_key. The SQL Server and Db2 inserts leave the key out and so spell out their shorter
// list. The key has to stay first, because the inserts put its value ahead of kInsertedValues.
const std::wstring kLanguageColumns = L"sl_key, sl_name, sl_description, sl_file_extension, sl_command";

// One call for all four Insert cases, so a difference between their expected texts can come only
// from the dialect.
void InsertShell(IScriptLanguageTable& t)
{
    // The quotes in the description must come out doubled, while $SCRIPT_NAME$ must reach the
    // statement unchanged, as kInsertedValues expects.
    t.Insert(L"Shell", L"POSIX 'sh'", L"sh", L"/bin/sh $SCRIPT_NAME$");
}

// The tail of an INSERT, from the first value after the key to the closing parenthesis. The text
// before it has to open the parenthesis and, for Oracle and Teradata, add the key's value and a
// comma.
const std::wstring kInsertedValues = L"'Shell',\n'POSIX ''sh''',\n'sh',\n'/bin/sh $SCRIPT_NAME$'\n)";

// A new language gets its key in three ways: SQL Server and Db2 omit sl_key from the statement,
// Oracle takes the next value of a sequence, and Teradata lists the column but passes NULL.
TEST(ScriptTablesGolden, ScriptLanguageTable)
{
    // GetByName applies UPPER to both sides in the database, so the name is passed as given, with
    // only its quote doubled. Update writes all four texts, and an empty description becomes ''
    // instead of being skipped. Delete is one call with three expected statements, whose order is
    // part of the check.
    ExpectGoldenTexts<IScriptLanguageTable>(
        [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) { return f.CreateScriptLanguageTable(s); },
        {
            {"List",
             kEveryDatabase,
             [](IScriptLanguageTable& t) { t.List(); },
             {L"SELECT " + kLanguageColumns + L"\n  FROM meta.qx_script_language\nORDER BY sl_name\n"}},
            {"GetByKey",
             kEveryDatabase,
             [](IScriptLanguageTable& t) { t.GetByKey(-7); },
             {L"SELECT " + kLanguageColumns + L"\n  FROM meta.qx_script_language\n WHERE sl_key = -7\n"}},
            {"GetByName",
             kEveryDatabase,
             [](IScriptLanguageTable& t) { t.GetByName(L"o'sh"); },
             {L"SELECT " + kLanguageColumns +
              L"\n  FROM meta.qx_script_language\n WHERE UPPER(sl_name) = UPPER('o''sh')\n"}},
            {"Insert",
             DatabaseType::SqlServer,
             InsertShell,
             {L"INSERT INTO meta.qx_script_language\n(sl_name, sl_description, sl_file_extension, sl_command)\n"
              L"VALUES (\n" +
              kInsertedValues}},
            {"Insert",
             DatabaseType::Db2,
             InsertShell,
             {L"INSERT INTO meta.qx_script_language\n(sl_name, sl_description, sl_file_extension, sl_command)\n"
              L"VALUES (\n" +
              kInsertedValues}},
            {"Insert",
             DatabaseType::Oracle,
             InsertShell,
             {L"INSERT INTO meta.qx_script_language\n(" + kLanguageColumns +
              L")\n"
              L"VALUES (\nmeta.qx_script_language_seq.nextval,\n" +
              kInsertedValues}},
            {"Insert",
             DatabaseType::Teradata,
             InsertShell,
             {L"INSERT INTO meta.qx_script_language\n(" + kLanguageColumns + L")\nVALUES (\nNULL,\n" +
              kInsertedValues}},
            {"Update",
             kEveryDatabase,
             [](IScriptLanguageTable& t) { t.Update(3, L"Shell", L"", L"s'h", L"sh $SCRIPT_NAME$"); },
             {L"UPDATE meta.qx_script_language\n   SET sl_name = 'Shell',\n       sl_description = '',\n"
              L"       sl_file_extension = 's''h',\n       sl_command = 'sh $SCRIPT_NAME$'\n WHERE sl_key = 3"}},
            // The references are cleared before the language goes.
            {"Delete",
             kEveryDatabase,
             [](IScriptLanguageTable& t) { t.Delete(3); },
             {L"UPDATE meta.qx_scr_header\n   SET sh_script_language_key = NULL\n WHERE sh_script_language_key = 3",
              L"UPDATE meta.qx_tem_header\n   SET th_script_language_key = NULL\n WHERE th_script_language_key = 3",
              L"DELETE FROM meta.qx_script_language\n WHERE sl_key = 3"}},
        });
}

// Ends with a newline so that a WHERE or ORDER BY can follow directly. This list is written by
// hand, whereas the CopyToVersion case builds its columns from ScrHeaderTableRow; a column added
// to the row type therefore has to be added here too.
const std::wstring kHeaderSelect =
    L"SELECT sh_obj_key, sh_name, sh_purpose, sh_type, sh_user_key, sh_connect_key, sh_created, sh_updated, "
    L"sh_compiled, sh_author, sh_status, sh_doc_1, sh_doc_2, sh_doc_3, sh_lock_ind, sh_checkout_by, "
    L"sh_checkout_till, sh_checkout_reason, sh_modified, sh_created_by, sh_last_modify_by, sh_modify_history, "
    L"sh_template_type, sh_template_key, sh_script_language_key\nFROM meta.qx_scr_header\n";

// Stops before the closing parenthesis so that HeaderInsert can still append the language column.
// It names eleven columns, and the values in HeaderInsert follow the same order, with
// sh_connect_key last.
const std::wstring kHeaderInsert =
    L"INSERT INTO meta.qx_scr_header (sh_obj_key, sh_name, sh_purpose, sh_type, sh_user_key, sh_created, "
    L"sh_updated, sh_compiled, sh_author, sh_status, sh_connect_key";

// The case with neither option: no backdating, so sh_updated is written as a null, and no
// language, so its column is missing from the statement.
void InsertPlain(IScrHeaderTable& t)
{
    // The closing 3 is the connect key, which stands after the status 'new' in the VALUES list and
    // not where the argument order might suggest.
    t.Insert(7, L"load'it", L"p", L"H", L"me", L"new", false, std::nullopt, 3);
}
// Differs from InsertPlain only in the flag and the language key, so both effects show up against
// the same remaining values.
void InsertBackdated(IScrHeaderTable& t)
{
    // The key -2 is negative to show that the sign is written as it is; HeaderInsert repeats this
    // number.
    t.Insert(7, L"load'it", L"p", L"H", L"me", L"new", true, -2, 3);
}

// Builds the expected INSERT from the dialect's time expressions: now goes to sh_created, updated
// to sh_updated and noTime to sh_compiled. The other values are fixed to those of InsertPlain and
// InsertBackdated, so a change to either call must be made here as well.
std::wstring HeaderInsert(const std::wstring& now, const std::wstring& updated, const std::wstring& noTime,
                          bool withLanguage)
{
    // The language column and its value depend on the same flag and must be added together: eleven
    // columns with eleven values, or twelve with twelve. The 0 is sh_user_key, for which the calls
    // pass no argument.
    return kHeaderInsert + (withLanguage ? L", sh_script_language_key" : L"") +
        L")\nVALUES (7, 'load''it', 'p', 'H', 0, " + now + L", " + updated + L", " + noTime + L", 'me', 'new', 3" +
        (withLanguage ? L", -2" : L"") + L")";
}

// Insert is checked per database because the current time, the typed null and the backdating are
// all written differently.
TEST(ScriptTablesGolden, ScrHeaderTable)
{
    // Db2 gets its nulls as CAST(NULL AS TIMESTAMP), the others as a plain NULL. Backdating moves
    // sh_updated one day before the creation time on SQL Server, Db2 and Oracle, but one second on
    // Teradata; sh_created keeps the current time in each case. MarkUpdated uses the same time
    // expressions as sh_created.
    ExpectGoldenTexts<IScrHeaderTable>(
        [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) { return f.CreateScrHeaderTable(s); },
        {
            {"Insert", DatabaseType::SqlServer, InsertPlain, {HeaderInsert(L"GETDATE()", L"NULL", L"NULL", false)}},
            {"Insert",
             DatabaseType::Db2,
             InsertPlain,
             {HeaderInsert(L"CURRENT TIMESTAMP", L"CAST(NULL AS TIMESTAMP)", L"CAST(NULL AS TIMESTAMP)", false)}},
            {"Insert",
             DatabaseType::Teradata,
             InsertPlain,
             {HeaderInsert(L"CURRENT_TIMESTAMP", L"NULL", L"NULL", false)}},
            {"Insert", DatabaseType::Oracle, InsertPlain, {HeaderInsert(L"SYSDATE", L"NULL", L"NULL", false)}},
            {"Insert backdated",
             DatabaseType::SqlServer,
             InsertBackdated,
             {HeaderInsert(L"GETDATE()", L"GETDATE() - 1", L"NULL", true)}},
            {"Insert backdated",
             DatabaseType::Db2,
             InsertBackdated,
             {HeaderInsert(L"CURRENT TIMESTAMP", L"CURRENT TIMESTAMP - 1 DAY", L"CAST(NULL AS TIMESTAMP)", true)}},
            {"Insert backdated",
             DatabaseType::Teradata,
             InsertBackdated,
             {HeaderInsert(L"CURRENT_TIMESTAMP", L"CURRENT_TIMESTAMP - INTERVAL '1' SECOND", L"NULL", true)}},
            {"Insert backdated",
             DatabaseType::Oracle,
             InsertBackdated,
             {HeaderInsert(L"SYSDATE", L"SYSDATE - 1", L"NULL", true)}},
            {"MarkUpdated",
             DatabaseType::SqlServer,
             [](IScrHeaderTable& t) { t.MarkUpdated(7); },
             {L"UPDATE meta.qx_scr_header SET sh_updated = GETDATE() WHERE sh_obj_key = 7"}},
            {"MarkUpdated",
             DatabaseType::Db2,
             [](IScrHeaderTable& t) { t.MarkUpdated(7); },
             {L"UPDATE meta.qx_scr_header SET sh_updated = CURRENT TIMESTAMP WHERE sh_obj_key = 7"}},
            {"MarkUpdated",
             DatabaseType::Teradata,
             [](IScrHeaderTable& t) { t.MarkUpdated(7); },
             {L"UPDATE meta.qx_scr_header SET sh_updated = CURRENT_TIMESTAMP WHERE sh_obj_key = 7"}},
            {"MarkUpdated",
             DatabaseType::Oracle,
             [](IScrHeaderTable& t) { t.MarkUpdated(7); },
             {L"UPDATE meta.qx_scr_header SET sh_updated = SYSDATE WHERE sh_obj_key = 7"}},
            {"CopyToVersion",
             kEveryDatabase,
             [](IScrHeaderTable& t) { t.CopyToVersion(2, 7); },
             {L"INSERT INTO meta.qx_scr_header_v (sh_version_no, " + SelectColumnList<ScrHeaderTableRow>() +
              L") SELECT 2, " + SelectColumnList<ScrHeaderTableRow>() +
              L" FROM meta.qx_scr_header WHERE sh_obj_key = 7"}},
            {"GetByObjectKey",
             kEveryDatabase,
             [](IScrHeaderTable& t) { t.GetByObjectKey(-7); },
             {kHeaderSelect + L"WHERE sh_obj_key = -7"}},
            {"List",
             kEveryDatabase,
             [](IScrHeaderTable& t) { t.List(); },
             {kHeaderSelect + L"ORDER BY UPPER(sh_name)"}},
            {"GetByName",
             kEveryDatabase,
             [](IScrHeaderTable& t) { t.GetByName(L"o'load"); },
             {kHeaderSelect + L"WHERE UPPER(sh_name) = UPPER('o''load')"}},
            {"UpdateTypeAndLanguage",
             kEveryDatabase,
             [](IScrHeaderTable& t) {
                 // Both calls belong to one case, so the two expected statements must stand in the
                 // order of the calls.
                 t.UpdateTypeAndLanguage(7, L"X", -5);
                 // A type of one quote becomes four: two delimiters around the doubled quote.
                 // Without a language the column is set to NULL here, whereas Insert leaves it
                 // out; otherwise a header could not lose the language it had.
                 t.UpdateTypeAndLanguage(7, L"'", std::nullopt);
             },
             {L"UPDATE meta.qx_scr_header SET sh_type = 'X', sh_script_language_key = -5 WHERE sh_obj_key = 7",
              L"UPDATE meta.qx_scr_header SET sh_type = '''', sh_script_language_key = NULL WHERE sh_obj_key = 7"}},
            {"Delete",
             kEveryDatabase,
             [](IScrHeaderTable& t) { t.Delete(7); },
             {L"DELETE FROM meta.qx_scr_header WHERE sh_obj_key = 7"}},
        });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
