/*
 * Both lookups start from the statement of SelectJoined, which has no WHERE clause; GetAll runs it
 * over all scripts and GetByName adds its condition.
 */
#include "DaoLib/CrossTable/ScriptWithScriptLanguageJoin.h"

namespace Quorix::Dao {

SqlText ScriptWithScriptLanguageJoin::SelectJoined() const
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<ScriptWithScriptLanguageJoinRow>() << L"\nFROM "
        << Table(L"qx_scr_header\nLEFT OUTER JOIN ") << Table(L"qx_script_language ON sl_key = sh_script_language_key");
    // Returned by value, so what a lookup appends changes only its own statement.
    return sql;
}

RowSet<ScriptWithScriptLanguageJoinRow> ScriptWithScriptLanguageJoin::GetAll()
{
    return SelectRows<ScriptWithScriptLanguageJoinRow>(SelectJoined() << L"\n");
}

RowSet<ScriptWithScriptLanguageJoinRow> ScriptWithScriptLanguageJoin::GetByName(const std::wstring& name)
{
    return SelectRows<ScriptWithScriptLanguageJoinRow>(SelectJoined() << L"\nWHERE " << UpperEquals(L"sh_name", name));
}

}  // namespace Quorix::Dao
