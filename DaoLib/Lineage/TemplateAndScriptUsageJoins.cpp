/*
 * Each method writes one SELECT into an SqlText and passes it to SelectRows with the row type that
 * receives the result. The two text searches match alike: column and pattern are both lower-cased,
 * and LikeEscape follows every ContainsPattern.
 */
#include "DaoLib/Lineage/TemplateAndScriptUsageJoins.h"

namespace Quorix::Dao {

RowSet<IsTemplateLockedForEditJoinRow> IsTemplateLockedForEditJoin::GetLockingUser(int32_t templateKey)
{
    // The outer join keeps the template's row when th_user_key is NULL or has no user row; an
    // inner join would make that template look missing.
    return SelectRows<IsTemplateLockedForEditJoinRow>(
        Sql() << L"SELECT th_user_key, ua_name\nFROM " << Table(L"qx_tem_header") << L"\nLEFT OUTER JOIN "
              << Table(L"qx_user_adm") << L" ON th_user_key = ua_user_key\nWHERE th_obj_key = " << templateKey);
}

RowSet<ListScriptsContainingObjectJoinRow>
ListScriptsContainingObjectJoin::ListByLineText(std::wstring text, std::vector<std::wstring> excluded)
{
    const int32_t type = Repository().GetType();
    SqlText sql = Sql();
    // The join yields a row for each matching line, so DISTINCT is needed to list a script once.
    sql << L"SELECT DISTINCT " << SelectColumnList<ListScriptsContainingObjectJoinRow>() << L" \nFROM "
        << Table(L"qx_obj_object") << L" oo \nJOIN " << Table(L"qx_scr_line")
        << L" sl  \nON sl.sl_obj_key = oo.oo_obj_key \nJOIN " << Table(L"qx_scr_header")
        << L" sh  \nON sh.sh_obj_key = oo.oo_obj_key \nWHERE LOWER(sl_line) LIKE LOWER(" << ContainsPattern(text, type)
        << L")" << LikeEscape;
    // Exclusions test the same joined line as the search. With text "abc" and excluded "abcd", a
    // script holding the lines "abc" and "abcd" is still listed, through the first line.
    for (const std::wstring& other : excluded)
        sql << L"\nAND LOWER(sl_line) NOT LIKE LOWER(" << ContainsPattern(other, type) << L")" << LikeEscape;
    return SelectRows<ListScriptsContainingObjectJoinRow>(sql);
}

RowSet<GetScriptLineContainingObjectJoinRow> GetScriptLineContainingObjectJoin::GetLinesContaining(std::wstring text,
                                                                                                   int32_t scriptKey)
{
    return SelectRows<GetScriptLineContainingObjectJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<GetScriptLineContainingObjectJoinRow>() << L" \nFROM "
              << Table(L"qx_scr_line") << L" \nWHERE sl_obj_key = " << scriptKey << L" AND LOWER(sl_line) LIKE LOWER("
              << ContainsPattern(text, Repository().GetType()) << L")" << LikeEscape << L" ORDER BY sl_line_no");
}

}  // namespace Quorix::Dao
