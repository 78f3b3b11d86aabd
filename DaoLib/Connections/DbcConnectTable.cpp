/*
 * Builds and runs the SQL on qx_dbc_connect. The readers that return rows append their condition
 * to the text from SelectConnections, so they all deliver the same columns. Insert and Update take
 * the optional columns from DbcConnectOptionalColumnTable, which yields the statement text in one
 * call and the bound parameters in another; both calls must get the same values. CopyToVersion and
 * the remaining writers are single statements that run wholly inside the database.
 */
#include "DaoLib/Connections/DbcConnectTable.h"

#include "rdbms/EmptyRowSet.h"

namespace Quorix::Dao {
namespace {

// Each optional column and value starts a line of its own.
constexpr std::wstring_view kItemPrefix = L"\n    ";

}  // namespace

// The text ends with a line break after the table name, so a caller can append WHERE directly or
// run it as it is.
SqlText DbcConnectTable::SelectConnections() const
{
    // The temporary from Sql() ends with this statement, so its text is moved out into the
    // returned value.
    return std::move(Sql() << L"SELECT " << SelectColumnList<DbcConnectTableRow>() << L"\n"
                           << L"FROM " << Table(L"qx_dbc_connect\n"));
}

void DbcConnectTable::Insert(int32_t key, const std::wstring& name, const OptionalColumns& values)
{
    // Column names and values come from one call over the same table and values, which keeps the
    // two lists in the same order.
    const auto [columns, valueList] = BuildOptionalColumnLists(kItemPrefix, DbcConnectOptionalColumnTable, values);
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_dbc_connect ") << L"(dc_obj_key, dc_name";
    // With no optional value present both lists are empty and their commas must go too, or the
    // statement would read "(dc_obj_key, dc_name, )".
    if (!columns.empty())
        sql << L", " << columns;
    sql << L") VALUES (" << key << L", " << Quoted(name);
    if (!valueList.empty())
        sql << L", " << valueList;
    // The parameters are gathered from the same column table and values as the lists above, so
    // that each one meets its own placeholder.
    ExecuteWithTextParameters(sql << L")", OptionalColumnParameters(DbcConnectOptionalColumnTable, values));
}

RowSet<DbcConnectTableRow> DbcConnectTable::List()
{
    return SelectRows<DbcConnectTableRow>(SelectConnections());
}

RowSet<DbcConnectTableRow> DbcConnectTable::GetByKey(int32_t key)
{
    return SelectRows<DbcConnectTableRow>(SelectConnections() << L"WHERE dc_obj_key = " << key);
}

RowSet<DbcConnectTableRow> DbcConnectTable::GetByName(const std::wstring& name)
{
    return SelectRows<DbcConnectTableRow>(SelectConnections() << L"WHERE " << UpperEquals(L"dc_name", name));
}

RowSet<DbcConnectTableRow> DbcConnectTable::ListByTypes(const std::set<std::wstring>& types)
{
    // "dc_type IN (NULL)" is valid SQL and true for no row, so an empty set still runs a query and
    // gets an empty result.
    return SelectRows<DbcConnectTableRow>(SelectConnections()
                                          << L"WHERE dc_type IN " << (types.empty() ? L"(NULL)" : CodeList(types)));
}

RowSet<DbcConnectTableRow> DbcConnectTable::ListByWizardSet(int32_t wizardSetKey)
{
    return SelectRows<DbcConnectTableRow>(SelectConnections() << L"WHERE dc_wizard_set_key = " << wizardSetKey);
}

RowSet<DbcConnectTableRow> DbcConnectTable::GetByNameAndDbType(const std::wstring& name, int32_t databaseType)
{
    // AND binds tighter than OR, so without the parentheses every connection of type O or M would
    // match, whatever its name and database type.
    return SelectRows<DbcConnectTableRow>(SelectConnections()
                                          << L"WHERE " << UpperEquals(L"dc_name", name) << L"\n"
                                          << L"AND dc_db_type_ind = " << databaseType << L"\n"
                                          << L"AND (dc_type = 'D' OR dc_type = 'O' OR dc_type = 'M')");
}

// An empty IN list is no valid SQL; it can match nothing anyway.
RowSet<DbcConnectTableRow> DbcConnectTable::ListByTypesOrderedByName(const std::vector<std::wstring>& types)
{
    if (types.empty())
        return OpenEmptyRowSet<DbcConnectTableRow>();
    return SelectRows<DbcConnectTableRow>(SelectConnections() << L"WHERE dc_type IN " << CodeList(types) << L"\n"
                                                              << L"ORDER BY dc_name");
}

int32_t DbcConnectTable::CountByWizardSet(int32_t wizardSetKey)
{
    // COUNT delivers a number even when no row matches; the 0 stands in only when no number could
    // be read.
    return SelectNumber(Sql() << L"SELECT COUNT(dc_obj_key)\n"
                              << L"FROM " << Table(L"qx_dbc_connect\n") << L"WHERE dc_wizard_set_key = "
                              << wizardSetKey)
        .value_or(0);
}

RowSet<DbcConnectTableRow> DbcConnectTable::GetDataWarehouseConnections()
{
    // The semicolon is part of the pattern: "DataWarehouse;" is found anywhere in the text, but
    // the word without the semicolon is not.
    return SelectRows<DbcConnectTableRow>(SelectConnections() << L"WHERE dc_attributes LIKE '%DataWarehouse;%'");
}

void DbcConnectTable::Update(int32_t key, const OptionalColumns& values)
{
    const std::wstring assignments = BuildOptionalColumnAssignments(kItemPrefix, DbcConnectOptionalColumnTable, values);
    // Without an assignment the statement would be "SET" followed straight by WHERE, which is no
    // valid SQL.
    if (assignments.empty())
        return;
    // SET needs no blank after it, because the assignments begin with the line break of
    // kItemPrefix.
    ExecuteWithTextParameters(Sql() << L"UPDATE " << Table(L"qx_dbc_connect ") << L"SET" << assignments << L"\n"
                                    << L"WHERE dc_obj_key = " << key,
                              OptionalColumnParameters(DbcConnectOptionalColumnTable, values));
}

void DbcConnectTable::Rename(const std::wstring& oldName, const std::wstring& newName)
{
    // The new name is stored in the case given. A name that matches no connection is not reported
    // to the caller.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_dbc_connect ") << L"SET dc_name = " << Quoted(newName)
                           << L" WHERE " << UpperEquals(L"dc_name", oldName));
}

void DbcConnectTable::CopyToVersion(int32_t versionNumber, int32_t key)
{
    // One list names the target and the source columns, so each value lands in the column of its
    // own name. Version 3 of key 12 becomes "(dc_version_no, dc_obj_key, ...) SELECT 3,
    // dc_obj_key, ... WHERE dc_obj_key = 12".
    const std::wstring columns = SelectColumnList<DbcConnectTableRow>();
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_dbc_connect_v ") << L"(dc_version_no, " << columns
                           << L") SELECT " << versionNumber << L", " << columns << L" FROM "
                           << Table(L"qx_dbc_connect ") << L"WHERE dc_obj_key = " << key);
}

bool DbcConnectTable::ClearWizardSet(int32_t wizardSetKey)
{
    // The condition still sees the old key while NULL is being written, so both may name the same
    // column.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_dbc_connect ")
                                        << L"SET     dc_wizard_set_key = NULL WHERE dc_wizard_set_key = "
                                        << wizardSetKey);
}

void DbcConnectTable::Delete(int32_t key)
{
    // Names qx_dbc_connect alone; the statement does not address the copies in qx_dbc_connect_v.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_dbc_connect ") << L"WHERE dc_obj_key = " << key);
}

}  // namespace Quorix::Dao
