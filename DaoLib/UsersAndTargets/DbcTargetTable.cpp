/*
 * Keeps the targets of connections, found by their own key or by connection key and name, with
 * names compared case-blind. Reads start from one shared SELECT and inserts from one shared
 * statement builder; the classes for each database differ only in how the new target key is
 * produced and read back. Optional settings go through one column table for both insert and
 * update.
 */
#include "DaoLib/UsersAndTargets/DbcTargetTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {
namespace {

constexpr std::wstring_view kSequence = L"qx_dbc_target_seq";

}  // namespace

// The text ends in an open WHERE, so each caller has to append a condition.
SqlText DbcTargetTable::SelectTargetsWhere() const
{
    return std::move(Sql() << L"SELECT " << SelectColumnList<DbcTargetTableRow>() << L" FROM "
                           << Table(L"qx_dbc_target ") << L"WHERE ");
}

// An empty keyValue leaves dt_target_key out of the statement, so the database assigns it. Without
// settings or output, connection 7 and name A give (dt_connect_key, dt_name) VALUES (7, 'A'); a
// keyValue of NULL gives (dt_target_key, dt_connect_key, dt_name) VALUES (NULL, 7, 'A').
SqlText DbcTargetTable::InsertTarget(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings,
                                     std::wstring_view keyValue, std::wstring_view output) const
{
    const auto [columns, values] = BuildOptionalColumnLists(L"", DbcTargetOptionalColumnTable, settings);
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_dbc_target ") << L"(" << (keyValue.empty() ? L"" : L"dt_target_key, ")
        << L"dt_connect_key, dt_name";
    // The comma is written only with a list behind it; the same test on values below keeps both
    // lists equally long.
    if (!columns.empty())
        sql << L", " << columns;
    // SQL Server expects its OUTPUT clause between the column list and VALUES. The output text
    // must bring its own trailing space, as none is added here.
    sql << L") " << output << L"VALUES (";
    if (!keyValue.empty())
        sql << keyValue << L", ";
    sql << connectKey << L", " << Quoted(name);
    if (!values.empty())
        sql << L", " << values;
    return std::move(sql << L")");
}

RowSet<DbcTargetTableRow> DbcTargetTable::GetByConnectKeyAndName(int32_t connectKey, const std::wstring& name)
{
    return SelectRows<DbcTargetTableRow>(SelectTargetsWhere() << L"dt_connect_key = " << connectKey << L" AND "
                                                              << UpperEquals(L"dt_name", name));
}

RowSet<DbcTargetTableRow> DbcTargetTable::GetByKey(int32_t targetKey)
{
    return SelectRows<DbcTargetTableRow>(SelectTargetsWhere() << L"dt_target_key = " << targetKey);
}

RowSet<DbcTargetTableRow> DbcTargetTable::ListByConnectKey(int32_t connectKey)
{
    return SelectRows<DbcTargetTableRow>(SelectTargetsWhere() << L"dt_connect_key = " << connectKey);
}

void DbcTargetTable::DeleteByConnectKey(int32_t connectKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_dbc_target ") << L"WHERE dt_connect_key = " << connectKey);
}

void DbcTargetTable::DeleteByConnectKeyAndName(int32_t connectKey, const std::wstring& name)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_dbc_target ") << L"WHERE dt_connect_key = " << connectKey
                           << L" AND " << UpperEquals(L"dt_name", name));
}

void DbcTargetTable::Update(int32_t targetKey, const OptionalColumns& settings)
{
    const std::wstring assignments = BuildOptionalColumnAssignments(L"", DbcTargetOptionalColumnTable, settings);
    // With no setting to change, the SET clause would be empty and the statement invalid, so
    // nothing is sent.
    if (assignments.empty())
        return;
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_dbc_target ") << L"SET " << assignments
                           << L" WHERE dt_target_key = " << targetKey);
}

// The old name is matched case-blind, so every target of the connection whose name differs only in
// case is renamed; the new name is stored as spelled.
void DbcTargetTable::Rename(int32_t connectKey, const std::wstring& name, const std::wstring& newName)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_dbc_target ") << L"SET dt_name = " << Quoted(newName)
                           << L" WHERE dt_connect_key = " << connectKey << L" AND " << UpperEquals(L"dt_name", name));
}

int32_t DbcTargetTableSqlServer::Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings)
{
    // The key comes back as the result of the INSERT itself, so no second query is needed.
    return InsertOutputtingKey(InsertTarget(connectKey, name, settings, {}, OutputInsertedKey(L"dt_target_key")));
}

int32_t DbcTargetTableDb2::Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings)
{
    return InsertThenSelectKey(InsertTarget(connectKey, name, settings, {}), Sql() << Db2IdentityQuery);
}

int32_t DbcTargetTableOracle::Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings)
{
    // The INSERT has to run first: Oracle defines a sequence's current value in a session only
    // after that session has drawn a next value. That value is the session's own, so inserts by
    // others do not disturb it.
    return InsertThenSelectKey(InsertTarget(connectKey, name, settings, SequenceNextValue(kSequence)),
                               Sql() << SequenceCurrentValueQuery(kSequence));
}

int32_t DbcTargetTableTeradata::Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings)
{
    // The query lists the keys of this connection's targets with the same name, before and after
    // the INSERT. If it finds 4 before and 4 and 9 after, the new key is 9. The inner join yields
    // keys only while the connection's own row exists in qx_dbc_connect.
    return InsertFindingNewKey(L"qx_dbc_target", InsertTarget(connectKey, name, settings, L"NULL"),
                               Sql() << L"SELECT dt_target_key FROM " << Table(L"qx_dbc_connect ") << L"INNER JOIN "
                                     << Table(L"qx_dbc_target ") << L"ON dt_connect_key = dc_obj_key AND "
                                     << UpperEquals(L"dt_name", name) << L" WHERE dc_obj_key = " << connectKey);
}

}  // namespace Quorix::Dao
