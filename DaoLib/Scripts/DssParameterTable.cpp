/*
 * Builds the SQL for the dss_parameter table, at most one statement per method call. An absent
 * optional value leaves its column out of the statement, whereas a text that is present but empty
 * is still written through StoredText. GetByName, Update, Rename and Delete put the same
 * UpperEquals condition on the name, so a given name selects by the same rule in all four.
 */
#include "DaoLib/Scripts/DssParameterTable.h"

namespace Quorix::Dao {

void DssParameterTable::Insert(const std::wstring& name, const std::optional<std::wstring>& value,
                               const std::optional<std::wstring>& comments)
{
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"dss_parameter\n") << L"(dss_parameter_name";
    // The same two tests run again for the VALUES list, in the same order, and must stay matched
    // or a value would land under the wrong column. With comments alone, both lists hold two
    // items: the name and the comments.
    if (value)
        sql << L", dss_parameter_value";
    if (comments)
        sql << L", dss_parameter_comments";
    sql << L")\nVALUES\n(" << StoredText(name);
    if (value)
        sql << L", " << StoredText(*value);
    if (comments)
        sql << L", " << StoredText(*comments);
    ExecuteStatement(sql << L")");
}

RowSet<DssParameterTableRow> DssParameterTable::List()
{
    return SelectRows<DssParameterTableRow>(Sql()
                                            << L"SELECT " << SelectColumnList<DssParameterTableRow>() << L"\n"
                                            << L"FROM " << Table(L"dss_parameter\n") << L"ORDER BY dss_parameter_name");
}

RowSet<DssParameterTableRow> DssParameterTable::GetByName(const std::wstring& name)
{
    return SelectRows<DssParameterTableRow>(Sql() << L"SELECT " << SelectColumnList<DssParameterTableRow>() << L"\n"
                                                  << L"FROM " << Table(L"dss_parameter\n") << L"WHERE "
                                                  << UpperEquals(L"dss_parameter_name", name));
}

// Nothing to change is no statement: an empty SET clause is no valid SQL.
void DssParameterTable::Update(const std::wstring& name, const std::optional<std::wstring>& value,
                               const std::optional<std::wstring>& comments)
{
    if (!value && !comments)
        return;
    SqlText sql = Sql();
    sql << L"UPDATE " << Table(L"dss_parameter ") << L"SET\n";
    if (value)
        sql << L"dss_parameter_value = " << StoredText(*value);
    // The comma belongs only between two assignments; with comments alone, the SET clause starts
    // directly at dss_parameter_comments.
    if (value && comments)
        sql << L", ";
    if (comments)
        sql << L"dss_parameter_comments = " << StoredText(*comments);
    ExecuteStatement(sql << L"\nWHERE " << UpperEquals(L"dss_parameter_name", name));
}

void DssParameterTable::Rename(const std::wstring& currentName, const std::wstring& newName)
{
    // The new name goes through StoredText just as Insert writes it, while the current name serves
    // only to find the row.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"dss_parameter ") << L"SET     dss_parameter_name = "
                           << StoredText(newName) << L" WHERE " << UpperEquals(L"dss_parameter_name", currentName));
}

void DssParameterTable::Delete(const std::wstring& name)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"dss_parameter ") << L"WHERE "
                           << UpperEquals(L"dss_parameter_name", name));
}

}  // namespace Quorix::Dao
