/*
 * Lists the script languages with their users by joining qx_script_language to a union of template
 * and script headers brought to the same four columns.
 */
#include "DaoLib/Scripts/ScriptLanguageUsageJoin.h"

namespace Quorix::Dao {

RowSet<ScriptLanguageUsageJoinRow> ScriptLanguageUsageJoin::List()
{
    // The type constant keeps the halves apart in the UNION, which drops equal rows: template 7
    // and script 7 with the same name and language remain two rows. Headers with a NULL language
    // key match no language and do not appear.
    return SelectRows<ScriptLanguageUsageJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<ScriptLanguageUsageJoinRow>() << L"\n"
              << L"  FROM " << Table(L"qx_script_language\n")  //
              << L"  LEFT JOIN (\n"
              << L"              SELECT th_obj_key usage_obj_key,\n"
              << L"                     4 usage_obj_type,\n"
              << L"                     th_name usage_obj_name,\n"
              << L"                     th_script_language_key usage_script_language_key\n"
              << L"                FROM " << Table(L"qx_tem_header\n")  //
              << L"              UNION\n"
              << L"              SELECT sh_obj_key usage_obj_key,\n"
              << L"                     3 usage_obj_type,\n"
              << L"                     sh_name usage_obj_name,\n"
              << L"                     sh_script_language_key usage_script_language_key\n"
              << L"                FROM " << Table(L"qx_scr_header\n")  //
              << L"            ) usage\n"
              << L"         ON usage_script_language_key = sl_key\n"
              << L"ORDER BY sl_key\n");
}

}  // namespace Quorix::Dao
