/*
 * Builds and runs the SQL statements on qx_meta_names. The reads share one SELECT from SelectAll
 * and add their own condition, while each change is a single statement that finds its rows by item
 * or by name through UpperEquals. Values written to the table pass through Quoted, and nothing is
 * cached between calls.
 */
#include "DaoLib/CrossTable/MetaNamesTable.h"

namespace Quorix::Dao {

// Adds a row without looking for an existing one of the same item or name. The values must stay in
// the order of the column list, since a swap of two texts would still be valid SQL.
void MetaNamesTable::Insert(const std::wstring& object, const std::wstring& defaultMarker, const std::wstring& prefix,
                            const std::wstring& postfix, const std::wstring& name)
{
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_meta_names")
                           << L" (mn_object, mn_default, mn_prefix, mn_postfix, mn_name) VALUES (" << Quoted(object)
                           << L", " << Quoted(defaultMarker) << L", " << Quoted(prefix) << L", " << Quoted(postfix)
                           << L", " << Quoted(name) << L")");
}

// The text ends in a line break, which keeps the table name apart from a WHERE appended by the
// caller. Each call builds a new statement, so appending to it affects no other read.
SqlText MetaNamesTable::SelectAll() const
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<MetaNamesTableRow>() << L"\nFROM " << Table(L"qx_meta_names\n");
    return sql;
}

RowSet<MetaNamesTableRow> MetaNamesTable::GetAll()
{
    return SelectRows<MetaNamesTableRow>(SelectAll());
}

RowSet<MetaNamesTableRow> MetaNamesTable::GetByObject(const std::wstring& object)
{
    return SelectRows<MetaNamesTableRow>(SelectAll() << L"WHERE " << UpperEquals(L"mn_object", object));
}

RowSet<MetaNamesTableRow> MetaNamesTable::GetByName(const std::wstring& name)
{
    return SelectRows<MetaNamesTableRow>(SelectAll() << L"WHERE " << UpperEquals(L"mn_name", name));
}

// The name only selects the rows here and is not itself changed; UpdateByObject or
// UpdateNameByObject gives an item another name.
bool MetaNamesTable::UpdateByName(const std::wstring& name, const std::wstring& object,
                                  const std::wstring& defaultMarker, const std::wstring& prefix,
                                  const std::wstring& postfix)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_meta_names") << L" SET     mn_object = "
                                        << Quoted(object) << L",     mn_default = " << Quoted(defaultMarker)
                                        << L",     mn_prefix = " << Quoted(prefix) << L",     mn_postfix = "
                                        << Quoted(postfix) << L" WHERE " << UpperEquals(L"mn_name", name));
}

// Leaves mn_default as it is, unlike UpdateByName.
bool MetaNamesTable::UpdateByObject(const std::wstring& object, const std::wstring& name, const std::wstring& prefix,
                                    const std::wstring& postfix)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_meta_names") << L" SET     mn_name = "
                                        << Quoted(name) << L",     mn_prefix = " << Quoted(prefix)
                                        << L",     mn_postfix = " << Quoted(postfix) << L" WHERE "
                                        << UpperEquals(L"mn_object", object));
}

// Prefix, postfix and default marker keep their values.
bool MetaNamesTable::UpdateNameByObject(const std::wstring& object, const std::wstring& name)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_meta_names") << L" SET mn_name = " << Quoted(name)
                                        << L" WHERE " << UpperEquals(L"mn_object", object));
}

// Removes every row that bears the name, whichever item it belongs to.
bool MetaNamesTable::DeleteByName(const std::wstring& name)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_meta_names") << L" WHERE "
                                        << UpperEquals(L"mn_name", name));
}

}  // namespace Quorix::Dao
