/*
 * Composes the SQL for script headers in qx_scr_header, one statement per method, and hands it to
 * the base class's helpers to run. Changes address a row by sh_obj_key, which the caller chooses
 * even for an insert; only GetByName looks a script up by name. Insert and MarkUpdated take their
 * time expressions from Dialect(), so one body serves each database variant.
 */
#include "DaoLib/Scripts/ScrHeaderTable.h"

namespace Quorix::Dao {

bool ScrHeaderTable::Insert(int32_t objectKey, const std::wstring& name, const std::wstring& purpose,
                            const std::wstring& type, const std::wstring& author, const std::wstring& status,
                            bool backdateUpdated, const std::optional<int32_t>& scriptLanguageKey, int32_t connectKey)
{
    const SqlDialect& dialect = Dialect();
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_scr_header ")
        << L"(sh_obj_key, sh_name, sh_purpose, sh_type, sh_user_key, sh_created, sh_updated, sh_compiled, sh_author, "
           L"sh_status, sh_connect_key";
    // The optional column stands last here and its value last in VALUES, under the same test, so
    // the two lists stay the same length. With key 5 they end in ", sh_script_language_key" and ",
    // 5"; without a key neither is written.
    if (scriptLanguageKey)
        sql << L", sh_script_language_key";
    // Values follow the column list by position: the literal 0 is sh_user_key, and the three times
    // after it are created, updated and compiled.
    sql << L")\nVALUES (" << objectKey << L", " << Quoted(name) << L", " << Quoted(purpose) << L", " << Quoted(type)
        << L", 0, " << dialect.CurrentTimestamp() << L", "
        << (backdateUpdated ? dialect.CurrentTimestampMinusOne() : dialect.NullTimestamp()) << L", "
        << dialect.NullTimestamp() << L", " << Quoted(author) << L", " << Quoted(status) << L", " << connectKey;
    if (scriptLanguageKey)
        sql << L", " << *scriptLanguageKey;
    return ExecuteReportingChange(sql << L")");
}

void ScrHeaderTable::CopyToVersion(int32_t versionNumber, int32_t objectKey)
{
    // The same list names the target and the source columns, so each value lands in its own
    // column. A column added to the row declaration must therefore exist in qx_scr_header_v too.
    const std::wstring columns = SelectColumnList<ScrHeaderTableRow>();
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_scr_header_v ") << L"(sh_version_no, " << columns << L") "
                           << L"SELECT " << versionNumber << L", " << columns << L" FROM " << Table(L"qx_scr_header ")
                           << L"WHERE sh_obj_key = " << objectKey);
}

RowSet<ScrHeaderTableRow> ScrHeaderTable::GetByObjectKey(int32_t objectKey)
{
    return SelectRows<ScrHeaderTableRow>(Sql() << L"SELECT " << SelectColumnList<ScrHeaderTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_scr_header\n") << L"WHERE sh_obj_key = "
                                               << objectKey);
}

RowSet<ScrHeaderTableRow> ScrHeaderTable::List()
{
    return SelectRows<ScrHeaderTableRow>(Sql() << L"SELECT " << SelectColumnList<ScrHeaderTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_scr_header\n") << L"ORDER BY UPPER(sh_name)");
}

std::optional<ScrHeaderTableRow> ScrHeaderTable::GetByName(const std::wstring& name)
{
    return SelectOptionalRow<ScrHeaderTableRow>(Sql() << L"SELECT " << SelectColumnList<ScrHeaderTableRow>() << L"\n"
                                                      << L"FROM " << Table(L"qx_scr_header\n") << L"WHERE "
                                                      << UpperEquals(L"sh_name", name));
}

void ScrHeaderTable::UpdateTypeAndLanguage(int32_t objectKey, const std::wstring& type,
                                           const std::optional<int32_t>& scriptLanguageKey)
{
    // An absent key is written as NULL here, whereas Insert leaves the column out. sh_updated is
    // not touched; that takes a separate MarkUpdated.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_scr_header ") << L"SET sh_type = " << Quoted(type)
                           << L", sh_script_language_key = " << IntegerOrNull(scriptLanguageKey)
                           << L" WHERE sh_obj_key = " << objectKey);
}

void ScrHeaderTable::MarkUpdated(int32_t objectKey)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_scr_header ") << L"SET sh_updated = "
                           << Dialect().CurrentTimestamp() << L" WHERE sh_obj_key = " << objectKey);
}

void ScrHeaderTable::Delete(int32_t objectKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_scr_header ") << L"WHERE sh_obj_key = " << objectKey);
}

}  // namespace Quorix::Dao
