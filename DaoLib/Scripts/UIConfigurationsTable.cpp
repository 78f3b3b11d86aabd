/*
 * Builds the SQL for the named configurations in qx_ui_config. Lookups go by case-blind name, and
 * the plain update and the delete go by key. The JSON document travels apart from the other
 * columns: only GetJsonByName reads it and only UpdateJsonByName writes it. A new configuration is
 * therefore inserted first and given its document by a second call. The insert is shared through
 * InsertConfiguration, which each database's class calls with its own way of making the key.
 */
#include "DaoLib/Scripts/UIConfigurationsTable.h"

namespace Quorix::Dao {

RowSet<UIConfigurationsTableRow> UIConfigurationsTable::List()
{
    return SelectRows<UIConfigurationsTableRow>(Sql()
                                                << L"SELECT " << SelectColumnList<UIConfigurationsTableRow>() << L"\n"
                                                << L" FROM " << Table(L"qx_ui_config\n") << L"ORDER BY uc_key\n");
}

// The row type adds uc_config_json to the four plain columns, and the member pointer tells the
// helper which column to read whole, even beyond its bound width.
std::optional<UIConfigurationsJsonTableRow> UIConfigurationsTable::GetJsonByName(const std::wstring& name)
{
    return SelectOptionalRowWithWholeText(
        Sql() << L"SELECT " << SelectColumnList<UIConfigurationsJsonTableRow>() << L"\n"
              << L" FROM " << Table(L"qx_ui_config\n") << L"WHERE " << UpperEquals(L"uc_name", name) << L"\n",
        &UIConfigurationsJsonTableRow::uc_config_json);
}

std::optional<UIConfigurationsTableRow> UIConfigurationsTable::GetByName(const std::wstring& name)
{
    return SelectOptionalRow<UIConfigurationsTableRow>(
        Sql() << L"SELECT " << SelectColumnList<UIConfigurationsTableRow>() << L"\n"
              << L" FROM " << Table(L"qx_ui_config\n") << L"WHERE " << UpperEquals(L"uc_name", name) << L"\n");
}

// The row is found by key through the case-blind name, so that a name two
// configurations share up to case fails in the database (the subquery yields
// two rows) instead of writing one document over both. The document, up to
// tens of thousands of characters, is bound, never written into the text.
bool UIConfigurationsTable::UpdateJsonByName(const std::wstring& name, const std::wstring& type,
                                             const std::wstring& description, const std::wstring& document)
{
    // The single ? takes the one entry of the parameter list at the end, so the two must stay
    // equal in number. If no configuration has the name, the subquery yields NULL, uc_key = NULL
    // matches no row, and the result is false.
    return ExecuteWithTextParameters(Sql() << L"UPDATE " << Table(L"qx_ui_config\n") << L"   SET uc_description = "
                                           << Quoted(description) << L",\n"
                                           << L"       uc_config_json  = ?,\n"
                                           << L"       uc_type = " << Quoted(type) << L"\n"
                                           << L" WHERE uc_key = (SELECT uc_key FROM " << Table(L"qx_ui_config ")
                                           << L"WHERE " << UpperEquals(L"uc_name", name) << L")",
                                     {document});
}

// The key value is an SQL expression that goes into the statement unquoted, so it must be SQL
// built by the caller and not a plain text value.
void UIConfigurationsTable::InsertConfiguration(std::wstring_view keyValue, const std::wstring& name,
                                                const std::wstring& type, const std::wstring& description)
{
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_ui_config\n");
    // The key column named here and the value added below depend on the same test. An empty key
    // value gives "(uc_name, ..." with three values, any other gives "(uc_key,uc_name, ..." with
    // four.
    sql << (keyValue.empty() ? L"(" : L"(uc_key,") << L"uc_name, uc_type, uc_description)\n";
    sql << L"VALUES (\n";
    if (!keyValue.empty())
        sql << keyValue << L",\n";
    ExecuteStatement(sql << Quoted(name) << L",\n" << Quoted(type) << L",\n" << Quoted(description) << L"\n)");
}

// This can rename a configuration. The new name must differ from the others by more than case,
// since the lookups by name treat such a pair as an error.
void UIConfigurationsTable::Update(int32_t key, const std::wstring& name, const std::wstring& type,
                                   const std::wstring& description)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_ui_config\n") << L"   SET uc_name = " << Quoted(name) << L",\n"
                           << L"       uc_description = " << Quoted(description) << L",\n"
                           << L"       uc_type = " << Quoted(type) << L"\n"
                           << L" WHERE uc_key = " << key);
}

// The document is a column of the same row, so it goes with the configuration.
void UIConfigurationsTable::Delete(int32_t key)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_ui_config\n") << L" WHERE uc_key = " << key);
}

// With the table prefix "p_" the key value is p_qx_ui_config_seq.nextval, which Oracle evaluates
// while it runs the insert, so the new key is not known here.
void UIConfigurationsTableOracle::Insert(const std::wstring& name, const std::wstring& type,
                                         const std::wstring& description)
{
    // This table's sequence is named with the table-name prefix.
    InsertConfiguration(Names().tablePrefix + L"qx_ui_config_seq.nextval", name, type, description);
}

}  // namespace Quorix::Dao
