/*
 * Reads and inserts column rows for a table and prefix that the caller names. The reads each build
 * a WHERE condition and pass it to SelectJoined, which checks the pair, joins the registry table
 * qx_obj_object and describes the row under that prefix. Insert makes the same check, then hands
 * the values to the database's own InsertRow, which completes the shared text of InsertText and
 * gets the new key back.
 */
#include "DaoLib/Objects/ObjColumnsTable.h"

#include "DaoLib/MetaTableNames.h"
#include "DaoLib/NewKeySql.h"

namespace Quorix::Dao {
namespace {

// Prefix lc and suffix col_name give lc_col_name. The suffix is appended as it stands, so callers
// also pass SQL after the name, as in "obj_key = ".
std::wstring Column(std::wstring_view columnPrefix, std::wstring_view suffix)
{
    return std::wstring(columnPrefix).append(L"_").append(suffix);
}

// The cast gives the NULL a character type, since the members it fills are text.
constexpr std::wstring_view kNullText = L"CAST(NULL AS CHAR)";

}  // namespace

ColumnDescriptors ObjColumnsTableRow::Describe(ObjColumnsTableRow& row, std::wstring_view columnPrefix)
{
    ColumnDescriptors columns = GetColumnDescriptors(row, columnPrefix);
    // Replacing these columns, rather than leaving them out, keeps the select list and the row's
    // members in step for every table.
    if (columnPrefix == L"lc" || columnPrefix == L"ec") {
        ReplaceColumn(columns, row.join_flag, kNullText);
        ReplaceColumn(columns, row.key_type, kNullText);
    }
    if (columnPrefix == L"lc")
        ReplaceColumn(columns, row.pre_join_source, kNullText);
    return columns;
}

RowSet<ObjColumnsTableRow> ObjColumnsTable::SelectJoined(const std::wstring& table, const std::wstring& columnPrefix,
                                                         const std::wstring& condition)
{
    // Table and prefix become part of the SQL as bare names, so the pair is checked before the
    // statement is put together.
    CheckMetaColTable(table, columnPrefix);
    auto describe = [&columnPrefix](ObjColumnsTableRow& row) {
        return ObjColumnsTableRow::Describe(row, columnPrefix);
    };
    // The same describe serves the select list and the reading of rows, so both follow one column
    // order. The condition comes last, which lets a caller end it with ORDER BY. It must hold the
    // join to oo_obj_key, or each column row would be paired with every registry row.
    return SelectRows<ObjColumnsTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjColumnsTableRow>(describe) << L"\n"
                                                << L"FROM " << Table(table) << L", " << Table(L"qx_obj_object\n")
                                                << L"WHERE " << condition,
                                          describe);
}

RowSet<ObjColumnsTableRow> ObjColumnsTable::ListByObject(int32_t objectKey, const std::wstring& table,
                                                         const std::wstring& columnPrefix, bool ordered)
{
    std::wstring condition;
    // Key 42 with prefix lc, ordered, gives "lc_obj_key = 42 AND lc_obj_key = oo_obj_key ORDER BY
    // lc_order". Key 0 drops the first test and keeps the join.
    if (objectKey != 0)
        condition = Column(columnPrefix, L"obj_key = ") + std::to_wstring(objectKey) + L"\nAND ";
    condition += Column(columnPrefix, L"obj_key = oo_obj_key");
    if (ordered)
        condition += L"\nORDER BY " + Column(columnPrefix, L"order");
    return SelectJoined(table, columnPrefix, condition);
}

RowSet<ObjColumnsTableRow> ObjColumnsTable::GetByObjectAndColumnName(int32_t objectKey, const std::wstring& columnName,
                                                                     const std::wstring& table,
                                                                     const std::wstring& columnPrefix)
{
    return SelectJoined(table, columnPrefix,
                        Column(columnPrefix, L"obj_key = ") + std::to_wstring(objectKey) + L"\nAND " +
                            Column(columnPrefix, L"obj_key = oo_obj_key") + L"\nAND " +
                            UpperEquals(Column(columnPrefix, L"col_name"), columnName));
}

RowSet<ObjColumnsTableRow> ObjColumnsTable::ListBySourceColumnExceptObject(int32_t objectKey,
                                                                           const std::wstring& sourceTable,
                                                                           const std::wstring& sourceColumn,
                                                                           const std::wstring& table,
                                                                           const std::wstring& columnPrefix)
{
    return SelectJoined(table, columnPrefix,
                        UpperEquals(Column(columnPrefix, L"src_table"), sourceTable) + L"\nAND " +
                            UpperEquals(Column(columnPrefix, L"src_column"), sourceColumn) + L"\nAND " +
                            Column(columnPrefix, L"obj_key = oo_obj_key") + L"\nAND " +
                            Column(columnPrefix, L"obj_key NOT IN (") + std::to_wstring(objectKey) + L")");
}

int32_t ObjColumnsTable::Insert(const std::wstring& table, const std::wstring& columnPrefix, int32_t objectKey,
                                const std::wstring& columnName, const std::wstring& displayName,
                                const std::wstring& dataType, const std::wstring& sourceTable,
                                const std::wstring& sourceColumn, int32_t order)
{
    CheckMetaColTable(table, columnPrefix);
    // The braces fill NewColumn by position and most of its members are strings, so two swapped
    // values would still compile and land in the wrong columns.
    return InsertRow(
        {table, columnPrefix, objectKey, columnName, displayName, dataType, sourceTable, sourceColumn, order});
}

SqlText ObjColumnsTable::InsertText(const NewColumn& column, std::wstring_view keyColumn,
                                    std::wstring_view beforeValues, std::wstring_view keyValue) const
{
    const std::wstring& cp = column.columnPrefix;
    // A keyColumn or keyValue that is given must bring its own trailing comma and space, and the
    // two must be given or left empty together, or names and values no longer line up.
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(column.table) << L"\n"
        << L"(" << keyColumn << Column(cp, L"obj_key, ") << Column(cp, L"col_name, ") << Column(cp, L"display_name, ")
        << Column(cp, L"data_type, ") << Column(cp, L"src_table, ") << Column(cp, L"src_column, ")
        << Column(cp, L"order") << L")\n"
        << beforeValues << L"VALUES\n"
        << L"(" << keyValue << column.objectKey << L", " << Quoted(column.columnName) << L", "
        << Quoted(column.displayName) << L", " << Quoted(column.dataType) << L", " << Quoted(column.sourceTable)
        << L", " << Quoted(column.sourceColumn) << L", " << column.order << L")";
    return sql;
}

int32_t ObjColumnsTableSqlServer::InsertRow(const NewColumn& column)
{
    // SQL Server wants the OUTPUT clause between the column list and VALUES, hence its place in
    // beforeValues. The key column is not named, so the database fills it.
    return InsertOutputtingKey(
        InsertText(column, L"", OutputInsertedKey(Column(column.columnPrefix, L"col_key")), L""));
}

int32_t ObjColumnsTableDb2::InsertRow(const NewColumn& column)
{
    // The insert leaves the key out, and a second statement then asks for the identity value it
    // was given.
    return InsertThenSelectKey(InsertText(column, L"", L"", L""), Sql() << Db2IdentityQuery);
}

int32_t ObjColumnsTableOracle::InsertRow(const NewColumn& column)
{
    const std::wstring sequence = column.table + L"_seq";
    // The insert must run first: Oracle knows a sequence's current value only in a session that
    // has already drawn a next value from it.
    return InsertThenSelectKey(
        InsertText(column, Column(column.columnPrefix, L"col_key, "), L"", SequenceNextValue(sequence) + L", "),
        Sql() << SequenceCurrentValueQuery(sequence));
}

// Teradata has no query of the identity value it gave: the key is the one
// of the object's columns of that name that was not there before (an object
// may hold two columns of one name).
int32_t ObjColumnsTableTeradata::InsertRow(const NewColumn& column)
{
    const std::wstring& cp = column.columnPrefix;
    // The key column is given NULL so that the database makes the value. If the query finds key 7
    // before the insert and keys 7 and 12 after it, the new key is 12.
    return InsertFindingNewKey(column.table, InsertText(column, Column(cp, L"col_key, "), L"", L"NULL, "),
                               Sql() << L"SELECT " << Column(cp, L"col_key") << L" FROM " << Table(column.table)
                                     << L" WHERE " << Column(cp, L"obj_key = ") << column.objectKey << L" AND "
                                     << UpperEquals(Column(cp, L"col_name"), column.columnName));
}

}  // namespace Quorix::Dao
