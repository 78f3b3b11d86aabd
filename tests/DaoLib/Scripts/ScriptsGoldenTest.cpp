// The SQL texts of the template, parameter, audit-log, UI-configuration and
// script-language-usage tables where they differ by database or are easy to
// get wrong: dialect idioms, new keys, optional columns, quoting and blanks.

#include <gtest/gtest.h>

#include "DaoLib/Scripts/DssParameterTable.h"
#include "DaoLib/Scripts/ScriptLanguageUsageJoin.h"
#include "DaoLib/Scripts/TemHeaderTable.h"
#include "DaoLib/Scripts/TemLineTable.h"
#include "DaoLib/Scripts/UIConfigurationsTable.h"
#include "DaoLib/Scripts/ZivCliAuditLogTable.h"
#include "tests/DaoLib/TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// Compares the SQL of the template, audit-log, UI-configuration, parameter and language-usage
// tables with texts written out here. Each test passes the table's creator and a list of cases to
// ExpectGoldenTexts; a case pairs a database type and a call with the statements expected from it.
// Calls needed for several databases stand in helpers, and the parts of the SQL they share stand
// in constants, so a case shows mainly what its dialect changes. This constant leaves its column
// list open, because the language column may follow.
const std::wstring kHeaderInsert = L"INSERT INTO meta.qx_tem_header (th_obj_key, th_name, th_purpose, th_type, "
                                   L"th_author, th_user_key, th_created, th_updated";

// Shared by the four databases, so only the expression for the current time differs between their
// texts.
void InsertWithLanguage(ITemHeaderTable& t)
{
    // The last argument is the language key. The 0 in the expected texts is th_user_key, for which
    // this call passes nothing.
    t.Insert(17, L"it's", L"p", L"T", L"o'me", 4);
}

// Without a language the column is left out of the INSERT altogether, not written as NULL. Empty
// texts still appear as ''. A new template gets the current time as both its creation and its
// update time.
TEST(ScriptsGolden, TemHeaderTable)
{
    // UpdateByUserKey finds its rows through th_user_key, while the other updates here go by
    // th_obj_key. The runs of blanks in some of the texts belong to the expected SQL.
    ExpectGoldenTexts<ITemHeaderTable>(
        QX_CREATE(TemHeaderTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             InsertWithLanguage,
             {kHeaderInsert +
              L", th_script_language_key) VALUES (17, 'it''s', 'p', 'T', 'o''me', 0, GETDATE(), "
              L"GETDATE(), 4)"}},
            {"Insert",
             DatabaseType::Db2,
             InsertWithLanguage,
             {kHeaderInsert +
              L", th_script_language_key) VALUES (17, 'it''s', 'p', 'T', 'o''me', 0, "
              L"CURRENT TIMESTAMP, CURRENT TIMESTAMP, 4)"}},
            {"Insert",
             DatabaseType::Teradata,
             InsertWithLanguage,
             {kHeaderInsert +
              L", th_script_language_key) VALUES (17, 'it''s', 'p', 'T', 'o''me', 0, "
              L"CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 4)"}},
            {"Insert",
             DatabaseType::Oracle,
             InsertWithLanguage,
             {kHeaderInsert +
              L", th_script_language_key) VALUES (17, 'it''s', 'p', 'T', 'o''me', 0, SYSDATE, "
              L"SYSDATE, 4)"}},
            {"Insert without language",
             DatabaseType::SqlServer,
             [](ITemHeaderTable& t) { t.Insert(-1, L"", L"", L"", L"", std::nullopt); },
             {kHeaderInsert + L") VALUES (-1, '', '', '', '', 0, GETDATE(), GETDATE())"}},
            {"MarkUpdated",
             DatabaseType::Db2,
             [](ITemHeaderTable& t) { t.MarkUpdated(-1); },
             {L"UPDATE meta.qx_tem_header SET th_updated = CURRENT TIMESTAMP WHERE th_obj_key = -1"}},
            {"MarkUpdated",
             DatabaseType::Oracle,
             [](ITemHeaderTable& t) { t.MarkUpdated(17); },
             {L"UPDATE meta.qx_tem_header SET th_updated = SYSDATE WHERE th_obj_key = 17"}},
            {"UpdateByUserKey",
             kEveryDatabase,
             [](ITemHeaderTable& t) { t.UpdateByUserKey(5, L"n", L"p", L"T", L"a"); },
             {L"UPDATE meta.qx_tem_header SET     th_name = 'n',     th_purpose = 'p',     th_type = 'T',     "
              L"th_author = 'a' WHERE th_user_key = 5"}},
            {"SetUserKey and ClearUserKey",
             kEveryDatabase,
             [](ITemHeaderTable& t) {
                 // Two calls in one case: their statements are expected in this order, the first
                 // with the number, the second with NULL.
                 t.SetUserKey(17, 9);
                 t.ClearUserKey(17);
             },
             {L"UPDATE meta.qx_tem_header SET     th_user_key = 9 WHERE th_obj_key = 17",
              L"UPDATE meta.qx_tem_header SET     th_user_key = NULL WHERE th_obj_key = 17"}},
        });
}

// Part of a second past six o'clock: 123456789 nanoseconds.
const Rdbms::TIMESTAMP_STRUCT kStarted {2024, 3, 5, 6, 7, 8, 123456789};
// 5000000 nanoseconds are five milliseconds, which tests the leading zeros: the fraction must be
// written .005 or .0050000, since .5 would be half a second.
const Rdbms::TIMESTAMP_STRUCT kFinished {2024, 12, 31, 23, 59, 9, 5000000};

// The nine columns that every INSERT here has in common, in the order of the values. The key and
// the parent key are not among them; the cases put these in front where their statement has them.
const std::wstring kAuditColumns = L"zaal_name, zaal_description, zaal_time_started, zaal_time_finished, "
                                   L"zaal_result_code, zaal_result_message, zaal_num_inserted, zaal_num_updated, "
                                   L"zaal_num_deleted";

// An entry without a parent: zaal_parent_key does not appear in its statement at all.
void InsertRoot(IZivCliAuditLogTable& t)
{
    // The negative result code, the number of seven digits and the zero must all come out as plain
    // digits, without grouping or blanks.
    t.Insert(L"load", L"it's", kStarted, kFinished, -5, L"o'k", 1234567, 0, 2);
}

// The same values as InsertRoot with the parent key 7 ahead of them, so the texts differ only in
// the key columns and the dialect.
void InsertChild(IZivCliAuditLogTable& t)
{
    t.InsertChild(7, L"load", L"it's", kStarted, kFinished, -5, L"o'k", 1234567, 0, 2);
}

// The databases differ in how the key is supplied and in how much of a time they keep.
TEST(ScriptsGolden, ZivCliAuditLogTable)
{
    // The fraction is cut, not rounded: 123456789 nanoseconds become .1234567 for Db2, where
    // rounding would give .1234568, and .123 for SQL Server and Teradata. SQL Server alone gets a
    // T between date and time. SQL Server and Db2 omit zaal_key, Teradata passes NULL for it and
    // Oracle a sequence value; where a parent key is also given, it follows the key.
    ExpectGoldenTexts<IZivCliAuditLogTable>(
        QX_CREATE(ZivCliAuditLogTable),
        {
            {"InsertChild",
             DatabaseType::Db2,
             InsertChild,
             {L"INSERT INTO meta.qx_ziv_api_audit_log (zaal_parent_key, " + kAuditColumns +
              L") VALUES (7, 'load', 'it''s', '2024-03-05 06:07:08.1234567', '2024-12-31 23:59:09.0050000', -5, "
              L"'o''k', 1234567, 0, 2)"}},
            {"Insert",
             DatabaseType::SqlServer,
             InsertRoot,
             {L"INSERT INTO meta.qx_ziv_api_audit_log (" + kAuditColumns +
              L") VALUES ('load', 'it''s', '2024-03-05T06:07:08.123', '2024-12-31T23:59:09.005', -5, 'o''k', "
              L"1234567, 0, 2)"}},
            {"InsertChild",
             DatabaseType::Teradata,
             InsertChild,
             {L"INSERT INTO meta.qx_ziv_api_audit_log (zaal_key, zaal_parent_key, " + kAuditColumns +
              L") VALUES (NULL, 7, 'load', 'it''s', '2024-03-05 06:07:08.123', '2024-12-31 23:59:09.005', -5, "
              L"'o''k', 1234567, 0, 2)"}},
            // The sequence stands without the table-name prefix; the times
            // keep whole seconds.
            {"Insert",
             DatabaseType::Oracle,
             InsertRoot,
             {L"INSERT INTO meta.qx_ziv_api_audit_log (zaal_key, " + kAuditColumns +
              L") VALUES (qx_ziv_api_audit_log_seq.nextval, 'load', 'it''s', "
              L"TO_DATE('2024-03-05 06:07:08', 'yyyy-mm-dd hh24:mi:ss'), "
              L"TO_DATE('2024-12-31 23:59:09', 'yyyy-mm-dd hh24:mi:ss'), -5, 'o''k', 1234567, 0, 2)"}},
        });
}

// One call for all four databases; its arguments are the name, the type and the description, in
// the order of the columns.
void InsertConfiguration(IUIConfigurationsTable& t)
{
    t.Insert(L"Conn", L"connection", L"it's");
}

// The end of the INSERT, closing parenthesis included. Oracle puts its sequence value and a comma
// before it, the other databases only the opening parenthesis.
const std::wstring kConfigurationValues = L"'Conn',\n'connection',\n'it''s'\n)";

// Only Oracle names uc_key in the INSERT and fills it from a sequence; the other three share one
// text.
TEST(ScriptsGolden, UIConfigurationsTable)
{
    // Used by SQL Server, Db2 and Teradata. The Oracle text is written out separately, as its
    // column list starts with the key and has no blank after that comma.
    const std::wstring keyless = L"INSERT INTO meta.qx_ui_config\n(uc_name, uc_type, uc_description)\nVALUES (\n";
    // A description of d' is written as 'd''': the doubled quote and then the delimiter. The
    // quotes inside the JSON document need no doubling, since a single ? stands for the whole
    // document. Update goes by the key instead and may change the name, but leaves the document
    // alone.
    ExpectGoldenTexts<IUIConfigurationsTable>(
        QX_CREATE(UIConfigurationsTable),
        {
            {"Insert", DatabaseType::SqlServer, InsertConfiguration, {keyless + kConfigurationValues}},
            {"Insert", DatabaseType::Db2, InsertConfiguration, {keyless + kConfigurationValues}},
            {"Insert", DatabaseType::Teradata, InsertConfiguration, {keyless + kConfigurationValues}},
            {"Insert",
             DatabaseType::Oracle,
             InsertConfiguration,
             {L"INSERT INTO meta.qx_ui_config\n(uc_key,uc_name, uc_type, uc_description)\nVALUES (\n"
              L"meta.qx_ui_config_seq.nextval,\n" +
              kConfigurationValues}},
            // Found case-blind through its key; the stored name is not written,
            // and the document is bound, never in the text.
            {"UpdateJsonByName",
             kEveryDatabase,
             [](IUIConfigurationsTable& t) { t.UpdateJsonByName(L"o'conn", L"t", L"d'", L"{\"a\": \"it's\"}"); },
             {L"UPDATE meta.qx_ui_config\n   SET uc_description = 'd''',\n"
              L"       uc_config_json  = ?,\n       uc_type = 't'\n"
              L" WHERE uc_key = (SELECT uc_key FROM meta.qx_ui_config WHERE UPPER(uc_name) = UPPER('o''conn'))"}},
            {"Update",
             kEveryDatabase,
             [](IUIConfigurationsTable& t) { t.Update(-3, L"n", L"t", L"d"); },
             {L"UPDATE meta.qx_ui_config\n   SET uc_name = 'n',\n       uc_description = 'd',\n"
              L"       uc_type = 't'\n WHERE uc_key = -3"}},
        });
}

// A value or comment that is not given must not appear in the statement, so that an update keeps
// what is stored. An empty text counts as given.
TEST(ScriptsGolden, DssParameterTable)
{
    // Common to the three updates that change a column. Rename has the same condition but is
    // written on one line, so its case spells it out.
    const std::wstring where = L"\nWHERE UPPER(dss_parameter_name) = UPPER('it''s')";
    // Insert grows its column list and its values together: name only, name with value, name with
    // comment, or all three. Updating nothing expects an empty list of statements, because an
    // UPDATE with no column after SET would not be valid SQL.
    ExpectGoldenTexts<IDssParameterTable>(
        QX_CREATE(DssParameterTable),
        {
            {"Insert name only",
             DatabaseType::Db2,
             [](IDssParameterTable& t) { t.Insert(L"it's", std::nullopt, std::nullopt); },
             {L"INSERT INTO meta.dss_parameter\n(dss_parameter_name)\nVALUES\n('it''s')"}},
            // SQL Server keeps every character of an N'' literal only: every
            // text written is one there, the names compared are not.
            {"Insert name only",
             DatabaseType::SqlServer,
             [](IDssParameterTable& t) { t.Insert(L"it's", std::nullopt, std::nullopt); },
             {L"INSERT INTO meta.dss_parameter\n(dss_parameter_name)\nVALUES\n(N'it''s')"}},
            {"Insert with value",
             DatabaseType::SqlServer,
             [](IDssParameterTable& t) { t.Insert(L"n", L"", std::nullopt); },
             {L"INSERT INTO meta.dss_parameter\n(dss_parameter_name, dss_parameter_value)\nVALUES\n(N'n', N'')"}},
            {"Insert with comment",
             DatabaseType::SqlServer,
             [](IDssParameterTable& t) { t.Insert(L"n", std::nullopt, L"c'"); },
             {L"INSERT INTO meta.dss_parameter\n(dss_parameter_name, dss_parameter_comments)\nVALUES\n(N'n', N'c''')"}},
            {"Insert with both",
             DatabaseType::SqlServer,
             [](IDssParameterTable& t) { t.Insert(L"n", L"v", L"c"); },
             {L"INSERT INTO meta.dss_parameter\n(dss_parameter_name, dss_parameter_value, dss_parameter_comments)\n"
              L"VALUES\n(N'n', N'v', N'c')"}},
            {"Update value",
             DatabaseType::SqlServer,
             [](IDssParameterTable& t) { t.Update(L"it's", L"v", std::nullopt); },
             {L"UPDATE meta.dss_parameter SET\ndss_parameter_value = N'v'" + where}},
            {"Update comment",
             DatabaseType::SqlServer,
             [](IDssParameterTable& t) { t.Update(L"it's", std::nullopt, L"c"); },
             {L"UPDATE meta.dss_parameter SET\ndss_parameter_comments = N'c'" + where}},
            {"Update both",
             DatabaseType::Oracle,
             [](IDssParameterTable& t) { t.Update(L"it's", L"v", L"c"); },
             {L"UPDATE meta.dss_parameter SET\ndss_parameter_value = 'v', dss_parameter_comments = 'c'" + where}},
            {"Update nothing runs nothing",
             kEveryDatabase,
             [](IDssParameterTable& t) { t.Update(L"it's", std::nullopt, std::nullopt); },
             {}},
            {"Rename",
             DatabaseType::SqlServer,
             [](IDssParameterTable& t) { t.Rename(L"it's", L"new'"); },
             {L"UPDATE meta.dss_parameter SET     dss_parameter_name = N'new''' WHERE "
              L"UPPER(dss_parameter_name) = UPPER('it''s')"}},
        });
}

// The same insert and update run once on SQL Server and once on another database, to show that
// only the former gets the N prefix.
TEST(ScriptsGolden, TemplateLinesKeepEveryCharacterOnSqlServer)
{
    // The text combines a character outside ASCII with a quote, so keeping the character and
    // doubling the quote are checked together.
    const auto insert = [](ITemLineTable& t) { t.Insert(4, 1, L"-- \u591C's"); };
    const auto update = [](ITemLineTable& t) { t.UpdateLine(4, 1, L"-- \u591C's"); };
    // Ends where the text value begins, so that each case adds just its own literal and the
    // closing parenthesis.
    const std::wstring head = L"INSERT INTO meta.qx_tem_line (tl_obj_key, tl_line_no, tl_line) VALUES (4, 1, ";
    const std::wstring set = L"UPDATE meta.qx_tem_line\nSET tl_line = ";
    // A line is identified by its object and its number together; with only one of them the update
    // would reach other lines too.
    const std::wstring where = L"\nWHERE tl_obj_key = 4 AND tl_line_no = 1";
    // The N stands outside the quotes as part of the literal; the content between them is the same
    // for every database, with 's written as ''s.
    ExpectGoldenTexts<ITemLineTable>(
        QX_CREATE(TemLineTable),
        {
            {"Insert", DatabaseType::SqlServer, insert, {head + L"N'-- \u591C''s')"}},
            {"Insert", DatabaseType::Teradata, insert, {head + L"'-- \u591C''s')"}},
            {"UpdateLine", DatabaseType::SqlServer, update, {set + L"N'-- \u591C''s'" + where}},
            {"UpdateLine", DatabaseType::Oracle, update, {set + L"'-- \u591C''s'" + where}},
        });
}

// Lists every language with the templates and scripts that use it, through one text for all
// databases.
TEST(ScriptsGolden, ScriptLanguageUsageJoin)
{
    // The LEFT JOIN keeps languages that nothing uses, with NULL in the usage columns. UNION drops
    // equal rows, but the constants 4 for templates and 3 for scripts keep a template and a script
    // with the same key and name apart. The alias usage stands without AS, which Oracle does not
    // accept before a table alias. The column aliases differ from the sl_ names, so the join
    // condition needs no table names.
    ExpectGoldenTexts<IScriptLanguageUsageJoin>(
        QX_CREATE(ScriptLanguageUsageJoin),
        {
            {"List",
             kEveryDatabase,
             [](IScriptLanguageUsageJoin& t) { t.List(); },
             {L"SELECT sl_key, sl_name, sl_description, sl_file_extension, sl_command, usage_obj_key, "
              L"usage_obj_type, usage_obj_name\n"
              L"  FROM meta.qx_script_language\n"
              L"  LEFT JOIN (\n"
              L"              SELECT th_obj_key usage_obj_key,\n"
              L"                     4 usage_obj_type,\n"
              L"                     th_name usage_obj_name,\n"
              L"                     th_script_language_key usage_script_language_key\n"
              L"                FROM meta.qx_tem_header\n"
              L"              UNION\n"
              L"              SELECT sh_obj_key usage_obj_key,\n"
              L"                     3 usage_obj_type,\n"
              L"                     sh_name usage_obj_name,\n"
              L"                     sh_script_language_key usage_script_language_key\n"
              L"                FROM meta.qx_scr_header\n"
              L"            ) usage\n"
              L"         ON usage_script_language_key = sl_key\n"
              L"ORDER BY sl_key\n"}},
        });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
