/*
 * Reads and maintains the rows of qx_script_language. The statements are shared by the database
 * variants except for how a new key comes about: each variant's Insert passes its own key
 * expression to InsertLanguage, which builds the rest. Delete also reaches into the script and
 * template headers, because they refer to a language by its key.
 */
#include "DaoLib/Scripts/ScriptLanguageTable.h"

namespace Quorix::Dao {

RowSet<ScriptLanguageTableRow> ScriptLanguageTable::List()
{
    return SelectRows<ScriptLanguageTableRow>(Sql()
                                              << L"SELECT " << SelectColumnList<ScriptLanguageTableRow>() << L"\n"
                                              << L"  FROM " << Table(L"qx_script_language\n") << L"ORDER BY sl_name\n");
}

std::optional<ScriptLanguageTableRow> ScriptLanguageTable::GetByKey(int32_t key)
{
    return SelectOptionalRow<ScriptLanguageTableRow>(
        Sql() << L"SELECT " << SelectColumnList<ScriptLanguageTableRow>() << L"\n"
              << L"  FROM " << Table(L"qx_script_language\n") << L" WHERE sl_key = " << key << L"\n");
}

std::optional<ScriptLanguageTableRow> ScriptLanguageTable::GetByName(const std::wstring& name)
{
    return SelectOptionalRow<ScriptLanguageTableRow>(
        Sql() << L"SELECT " << SelectColumnList<ScriptLanguageTableRow>() << L"\n"
              << L"  FROM " << Table(L"qx_script_language\n") << L" WHERE " << UpperEquals(L"sl_name", name) << L"\n");
}

// The keyValue text goes into the statement unquoted, as an SQL expression, so that NULL or a
// sequence call is evaluated by the database. The other arguments are data and go in as quoted
// literals.
void ScriptLanguageTable::InsertLanguage(std::wstring_view keyValue, const std::wstring& name,
                                         const std::wstring& description, const std::wstring& fileExtension,
                                         const std::wstring& command)
{
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_script_language\n");
    // This test and the one before the key's value must agree, or names and values shift against
    // each other. An empty keyValue gives four columns and four values; NULL gives five of each,
    // with sl_key first.
    sql << (keyValue.empty() ? L"(" : L"(sl_key, ") << L"sl_name, sl_description, sl_file_extension, sl_command)\n";
    sql << L"VALUES (\n";
    if (!keyValue.empty())
        sql << keyValue << L",\n";
    ExecuteStatement(sql << Quoted(name) << L",\n"
                         << Quoted(description) << L",\n"
                         << Quoted(fileExtension) << L",\n"
                         << Quoted(command) << L"\n)");
}

// Overwrites all four columns, so a caller changing one must pass the current values of the
// others. The key stays, so headers that refer to the language still find it after a rename.
void ScriptLanguageTable::Update(int32_t key, const std::wstring& name, const std::wstring& description,
                                 const std::wstring& fileExtension, const std::wstring& command)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_script_language\n") << L"   SET sl_name = " << Quoted(name)
                           << L",\n"
                           << L"       sl_description = " << Quoted(description) << L",\n"
                           << L"       sl_file_extension = " << Quoted(fileExtension) << L",\n"
                           << L"       sl_command = " << Quoted(command) << L"\n"
                           << L" WHERE sl_key = " << key);
}

// The references go first: a failure between the statements then leaves a
// language that nothing uses rather than headers that name a missing one.
void ScriptLanguageTable::Delete(int32_t key)
{
    // A header whose key is set to NULL stays in its table but no longer counts as a user of a
    // language in ScriptLanguageUsageJoin.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_scr_header\n") << L"   SET sh_script_language_key = NULL\n"
                           << L" WHERE sh_script_language_key = " << key);
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_tem_header\n") << L"   SET th_script_language_key = NULL\n"
                           << L" WHERE th_script_language_key = " << key);
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_script_language\n") << L" WHERE sl_key = " << key);
}

void ScriptLanguageTableSqlServer::Insert(const std::wstring& name, const std::wstring& description,
                                          const std::wstring& fileExtension, const std::wstring& command)
{
    // The empty key leaves sl_key out of the statement; SQL Server by default rejects an explicit
    // value for an identity column.
    InsertLanguage({}, name, description, fileExtension, command);
}

void ScriptLanguageTableDb2::Insert(const std::wstring& name, const std::wstring& description,
                                    const std::wstring& fileExtension, const std::wstring& command)
{
    InsertLanguage({}, name, description, fileExtension, command);
}

// The sequence expression is a temporary string that lives until InsertLanguage returns, so the
// view passed to it stays valid throughout the call. With the prefix "repo." the key becomes
// repo.qx_script_language_seq.nextval.
void ScriptLanguageTableOracle::Insert(const std::wstring& name, const std::wstring& description,
                                       const std::wstring& fileExtension, const std::wstring& command)
{
    // This table's sequence is named with the table-name prefix.
    InsertLanguage(Names().tablePrefix + L"qx_script_language_seq.nextval", name, description, fileExtension, command);
}

void ScriptLanguageTableTeradata::Insert(const std::wstring& name, const std::wstring& description,
                                         const std::wstring& fileExtension, const std::wstring& command)
{
    // This is the word NULL as SQL text, not an empty key: sl_key is named in the column list and
    // given NULL.
    InsertLanguage(L"NULL", name, description, fileExtension, command);
}

}  // namespace Quorix::Dao
