/*
 * Builds the SQL for the template headers in qx_tem_header and hands each statement to the base
 * class helpers to run. The reads share the SELECT text of SelectHeaders and differ in the
 * condition they append. The writes by key, name or user key are single statements, and their bool
 * comes from ExecuteReportingChange. Numbers are written straight into the text, while string
 * values pass through Quoted and name conditions through UpperEquals. An edit made with one of the
 * updates does not move th_updated, so a caller who wants the stamp follows it with MarkUpdated.
 */
#include "DaoLib/Scripts/TemHeaderTable.h"

namespace Quorix::Dao {

// The column list and the value list are built in parallel, with the optional language column last
// in both, so a change to one list needs the same change in the other.
bool TemHeaderTable::Insert(int32_t key, const std::wstring& name, const std::wstring& purpose,
                            const std::wstring& type, const std::wstring& author,
                            const std::optional<int32_t>& scriptLanguageKey)
{
    // This is SQL text, not a time read here: the database evaluates it when the insert runs, and
    // the same text fills both th_created and th_updated.
    const std::wstring_view now = Dialect().CurrentTimestamp();
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_tem_header ")
        << L"(th_obj_key, th_name, th_purpose, th_type, th_author, th_user_key, th_created, th_updated";
    // With language key 3 this adds the column here and ", 3" after the two time values below.
    // Both tests must agree, or the statement has unequal numbers of columns and values.
    if (scriptLanguageKey)
        sql << L", th_script_language_key";
    // The literal 0 lands in th_user_key. Headers keep it until SetUserKey or ClearUserKey runs,
    // so a read, update or delete by user key 0 reaches all headers still holding it.
    sql << L") VALUES (" << key << L", " << Quoted(name) << L", " << Quoted(purpose) << L", " << Quoted(type) << L", "
        << Quoted(author) << L", 0, " << now << L", " << now;
    if (scriptLanguageKey)
        sql << L", " << *scriptLanguageKey;
    return ExecuteReportingChange(sql << L")");
}

SqlText TemHeaderTable::SelectHeaders() const
{
    // The newline passed with the table name separates it from the WHERE that callers append;
    // without it the two words would run together.
    return std::move(Sql() << L"SELECT " << SelectColumnList<TemHeaderTableRow>() << L"\n"
                           << L"FROM " << Table(L"qx_tem_header\n"));
}

RowSet<TemHeaderTableRow> TemHeaderTable::List()
{
    // No ORDER BY is given, so the order of the headers is up to the database.
    return SelectRows<TemHeaderTableRow>(SelectHeaders());
}

RowSet<TemHeaderTableRow> TemHeaderTable::GetByKey(int32_t key)
{
    return SelectRows<TemHeaderTableRow>(SelectHeaders() << L"WHERE th_obj_key = " << key);
}

RowSet<TemHeaderTableRow> TemHeaderTable::GetByName(const std::wstring& name)
{
    return SelectRows<TemHeaderTableRow>(SelectHeaders() << L"WHERE " << UpperEquals(L"th_name", name));
}

RowSet<TemHeaderTableRow> TemHeaderTable::GetByUserKey(int32_t userKey)
{
    // A header whose user key was cleared holds NULL, which equals no number, so this never finds
    // it.
    return SelectRows<TemHeaderTableRow>(SelectHeaders() << L"WHERE th_user_key = " << userKey);
}

// Nothing is returned, so a caller does not learn from this whether a header with the key exists.
void TemHeaderTable::MarkUpdated(int32_t key)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_tem_header ") << L"SET th_updated = "
                           << Dialect().CurrentTimestamp() << L" WHERE th_obj_key = " << key);
}

// Unlike Insert, this names the language column in every case, so a caller who wants to keep the
// stored language must pass it again.
bool TemHeaderTable::UpdateByKey(int32_t key, const std::wstring& name, const std::wstring& purpose,
                                 const std::wstring& type, const std::wstring& author,
                                 const std::optional<int32_t>& scriptLanguageKey)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_tem_header ") << L"SET th_name = " << Quoted(name)
                                        << L", th_purpose = " << Quoted(purpose) << L", th_type = " << Quoted(type)
                                        << L", th_author = " << Quoted(author) << L", th_script_language_key = "
                                        << IntegerOrNull(scriptLanguageKey) << L" WHERE th_obj_key = " << key);
}

// The name serves only as the condition: the stored spelling stays, and all headers whose names
// match up to case receive the same values.
bool TemHeaderTable::UpdateByName(const std::wstring& name, const std::wstring& purpose, const std::wstring& type,
                                  const std::wstring& author, const std::optional<int32_t>& scriptLanguageKey)
{
    return ExecuteReportingChange(
        Sql() << L"UPDATE " << Table(L"qx_tem_header ") << L"SET th_purpose = " << Quoted(purpose) << L", th_type = "
              << Quoted(type) << L", th_author = " << Quoted(author) << L", th_script_language_key = "
              << IntegerOrNull(scriptLanguageKey) << L" WHERE " << UpperEquals(L"th_name", name));
}

// The name is among the values written, so if several headers share the user key they all end up
// with the same name.
bool TemHeaderTable::UpdateByUserKey(int32_t userKey, const std::wstring& name, const std::wstring& purpose,
                                     const std::wstring& type, const std::wstring& author)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_tem_header ") << L"SET " << L"    th_name = "
                                        << Quoted(name) << L", " << L"    th_purpose = " << Quoted(purpose) << L", "
                                        << L"    th_type = " << Quoted(type) << L", " << L"    th_author = "
                                        << Quoted(author) << L" WHERE th_user_key = " << userKey);
}

bool TemHeaderTable::SetUserKey(int32_t key, int32_t userKey)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_tem_header ") << L"SET " << L"    th_user_key = "
                                        << userKey << L" WHERE th_obj_key = " << key);
}

// Writes NULL rather than the 0 that Insert stores, so afterwards no call by user key reaches this
// header until SetUserKey gives it a number again.
bool TemHeaderTable::ClearUserKey(int32_t key)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_tem_header ") << L"SET "
                                        << L"    th_user_key = NULL WHERE th_obj_key = " << key);
}

// The statement names the header table alone; the template's lines are removed through
// TemLineTable::DeleteByObject.
bool TemHeaderTable::DeleteByKey(int32_t key)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_tem_header ") << L"WHERE th_obj_key = "
                                        << key);
}

bool TemHeaderTable::DeleteByName(const std::wstring& name)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_tem_header ") << L"WHERE "
                                        << UpperEquals(L"th_name", name));
}

bool TemHeaderTable::DeleteByUserKey(int32_t userKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_tem_header ") << L"WHERE th_user_key = "
                                        << userKey);
}

void TemHeaderTable::CopyToVersion(int32_t versionNumber, int32_t key)
{
    // One list names both the target and the source columns, so the values line up whatever the
    // order in the row declaration. For version 5 and key 12 the statement selects 5 followed by
    // these columns where th_obj_key = 12, and an unknown key copies no row.
    const std::wstring columns = SelectColumnList<TemHeaderTableRow>();
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_tem_header_v ") << L"(th_version_no, " << columns << L") "
                           << L"SELECT " << versionNumber << L", " << columns << L" FROM " << Table(L"qx_tem_header ")
                           << L"WHERE th_obj_key = " << key);
}

}  // namespace Quorix::Dao
