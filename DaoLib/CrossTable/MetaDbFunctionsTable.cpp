/*
 * Keeps the function entries of qx_meta_db_functions: lists, finds, changes, renames and deletes
 * them, with SQL shared by all databases. Inserting differs by database because the new key has to
 * be brought back, so four derived classes each supply Insert. They share the statement built by
 * InsertText and differ in how they fill its three openings and in the helper that fetches the
 * key. Names are compared case-blind but stored as given.
 */
#include "DaoLib/CrossTable/MetaDbFunctionsTable.h"

#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {

// Builds the INSERT with three openings for what differs by database. keyColumn and keyValue go in
// front of the first name and the first value, so they must both be empty or both end in a comma
// and a space; filling just one would shift every value by a column. output stands between the
// column list and VALUES, where SQL Server expects its OUTPUT clause.
SqlText MetaDbFunctionsTable::InsertText(const MetaDbFunctionValues& function, std::wstring_view keyColumn,
                                         std::wstring_view output, std::wstring_view keyValue) const
{
    SqlText sql = Sql();
    // The twelve names and the twelve values below are matched by position alone, so a new column
    // has to go into the same place in both.
    sql << L"INSERT INTO " << Table(L"qx_meta_db_functions (") << keyColumn
        << L"mdf_name, mdf_set_name, mdf_db_name, mdf_group, mdf_group_order, mdf_func_order, mdf_description, "
           L"mdf_syntax, mdf_model, mdf_def_col_start, mdf_def_col_end, mdf_updated) "
        << output << L"VALUES (" << keyValue << Quoted(function.name) << L", " << Quoted(function.setName) << L", "
        << Quoted(function.dbName) << L", " << Quoted(function.group) << L", " << function.groupOrder << L", "
        << function.funcOrder << L", " << Quoted(function.description) << L", " << Quoted(function.syntax) << L", "
        << Quoted(function.model) << L", " << function.defColStart << L", " << function.defColEnd << L", "
        << Dialect().TimestampLiteral(function.updated) << L")";
    return sql;
}

RowSet<MetaDbFunctionsSetName> MetaDbFunctionsTable::ListSetNames()
{
    // DISTINCT compares the names as stored. Where the database is case-sensitive, Std and STD are
    // listed as two sets, although GetBySetName finds the rows of both under either spelling.
    return SelectRows<MetaDbFunctionsSetName>(Sql() << L"SELECT DISTINCT mdf_set_name\nFROM "
                                                    << Table(L"qx_meta_db_functions"));
}

RowSet<MetaDbFunctionsDatabaseName> MetaDbFunctionsTable::ListDatabaseNames()
{
    return SelectRows<MetaDbFunctionsDatabaseName>(Sql() << L"SELECT DISTINCT mdf_db_name\nFROM "
                                                         << Table(L"qx_meta_db_functions"));
}

RowSet<MetaDbFunctionsTableRow> MetaDbFunctionsTable::GetByKey(int32_t key)
{
    return SelectRows<MetaDbFunctionsTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaDbFunctionsTableRow>()
                                                     << L"\nFROM " << Table(L"qx_meta_db_functions\n")
                                                     << L"WHERE mdf_func_key = " << key);
}

RowSet<MetaDbFunctionsTableRow> MetaDbFunctionsTable::GetBySetName(const std::wstring& setName)
{
    // Sorts by group first and by function within it: an entry with orders 1 and 9 comes before
    // one with 2 and 1.
    return SelectRows<MetaDbFunctionsTableRow>(Sql() << L"SELECT " << SelectColumnList<MetaDbFunctionsTableRow>()
                                                     << L"\nFROM " << Table(L"qx_meta_db_functions\nWHERE ")
                                                     << UpperEquals(L"mdf_set_name", setName)
                                                     << L" ORDER BY mdf_group_order, mdf_func_order");
}

RowSet<MetaDbFunctionsTableRow> MetaDbFunctionsTable::GetByNameGroupSetAndDatabase(const std::wstring& name,
                                                                                   const std::wstring& group,
                                                                                   const std::wstring& setName,
                                                                                   const std::wstring& dbName)
{
    // All four names must match. Nothing here limits the result to one row, so entries that agree
    // in all four come back together.
    return SelectRows<MetaDbFunctionsTableRow>(
        Sql() << L"SELECT " << SelectColumnList<MetaDbFunctionsTableRow>() << L"\nFROM "
              << Table(L"qx_meta_db_functions\nWHERE ") << UpperEquals(L"mdf_name", name) << L"\nAND "
              << UpperEquals(L"mdf_group", group) << L"\nAND " << UpperEquals(L"mdf_set_name", setName) << L"\nAND "
              << UpperEquals(L"mdf_db_name", dbName));
}

bool MetaDbFunctionsTable::Update(int32_t key, const MetaDbFunctionValues& function)
{
    // Rewrites every column but the key, so the caller has to supply the full set of values, not
    // just the changed ones. The time in mdf_updated is the one in function.updated, not the
    // database's clock.
    return ExecuteReportingChange(
        Sql() << L"UPDATE " << Table(L"qx_meta_db_functions") << L" SET     mdf_name = " << Quoted(function.name)
              << L",     mdf_set_name = " << Quoted(function.setName) << L",     mdf_db_name = "
              << Quoted(function.dbName) << L",     mdf_group = " << Quoted(function.group)
              << L",     mdf_group_order = " << function.groupOrder << L",     mdf_func_order = " << function.funcOrder
              << L",     mdf_description = " << Quoted(function.description) << L",     mdf_syntax = "
              << Quoted(function.syntax) << L",     mdf_model = " << Quoted(function.model)
              << L",     mdf_def_col_start = " << function.defColStart << L",     mdf_def_col_end = "
              << function.defColEnd << L",     mdf_updated = " << Dialect().TimestampLiteral(function.updated)
              << L" WHERE mdf_func_key = " << key);
}

bool MetaDbFunctionsTable::RenameSet(const std::wstring& oldSetName, const std::wstring& newSetName)
{
    // The new name is stored exactly as passed, which makes a rename that only changes the case
    // possible. If a set of the new name already exists, the two become one, since nothing else
    // marks which rows belonged together.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_meta_db_functions") << L" SET mdf_set_name = "
                                        << Quoted(newSetName) << L" WHERE "
                                        << UpperEquals(L"mdf_set_name", oldSetName));
}

bool MetaDbFunctionsTable::DeleteBySetName(const std::wstring& setName)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_meta_db_functions") << L" WHERE "
                                        << UpperEquals(L"mdf_set_name", setName));
}

int32_t MetaDbFunctionsTableDb2::Insert(const MetaDbFunctionValues& function)
{
    // The key column is left out of the INSERT altogether, so Db2 assigns it as an identity value.
    // The query for that value has to come after the insert, on the same connection.
    return InsertThenSelectKey(InsertText(function, L"", L"", L""), Sql() << Db2IdentityQuery);
}

int32_t MetaDbFunctionsTableSqlServer::Insert(const MetaDbFunctionValues& function)
{
    // Needs no second query: the OUTPUT clause makes the INSERT itself return the new
    // mdf_func_key.
    return InsertOutputtingKey(InsertText(function, L"", OutputInsertedKey(L"mdf_func_key"), L""));
}

int32_t MetaDbFunctionsTableTeradata::Insert(const MetaDbFunctionValues& function)
{
    // Names the key column but gives NULL for it, then looks for the row by its function, set and
    // database names. The group is not part of that lookup, so it can also match older rows, such
    // as the same function entered under another group.
    return InsertFindingNewKey(L"qx_meta_db_functions", InsertText(function, L"mdf_func_key, ", L"", L"NULL, "),
                               Sql() << L"SELECT mdf_func_key FROM " << Table(L"qx_meta_db_functions") << L" WHERE "
                                     << UpperEquals(L"mdf_name", function.name) << L" AND "
                                     << UpperEquals(L"mdf_set_name", function.setName) << L" AND "
                                     << UpperEquals(L"mdf_db_name", function.dbName));
}

int32_t MetaDbFunctionsTableOracle::Insert(const MetaDbFunctionValues& function)
{
    // The insert draws the key from the sequence and the query afterwards reads the value just
    // drawn. Both must name the same sequence, and the order matters: Oracle has no current value
    // in a session until the next value has been taken there.
    return InsertThenSelectKey(
        InsertText(function, L"mdf_func_key, ", L"", SequenceNextValue(L"qx_meta_db_functions_seq") + L", "),
        Sql() << SequenceCurrentValueQuery(L"qx_meta_db_functions_seq"));
}

}  // namespace Quorix::Dao
