/*
 * Inserts, reads, updates and deletes the columns of indexes in the live table. The inserts all
 * end in InsertThenReadBack; those that take single arguments rather than a record get there
 * through InsertNamedColumn. The readers add a condition, and sometimes an order, to the one query
 * in Select. Updates and deletes go through Update and Delete, which pass on the bool from
 * ExecuteReportingChange. The key conditions come from IndexColKeys, extended by ColumnIs where
 * one position is meant.
 */
#include "DaoLib/ExtendedProperties/IndexColTable.h"

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

using IndexColKeys::IndexKeyIs;
using IndexColKeys::ObjectKeyIs;

namespace {

// The column's own key: its index and its position.
std::wstring ColumnIs(int32_t indexKey, int32_t columnNumber)
{
    return IndexKeyIs(indexKey) + L" AND ic_column_no = " + std::to_wstring(columnNumber);
}

}  // namespace

// An index column has no key of its own that the database makes: the row at
// the index and position just written answers for the insert.
int32_t IndexColTable::InsertThenReadBack(const SqlText& insert, int32_t indexKey, int32_t columnNumber)
{
    // The value read back is the key of the owning table object, so it does not identify the new
    // row. Both statements must use the same index and position, or another row would answer.
    return InsertThenSelectKey(insert,
                               Sql() << L"SELECT ic_obj_key FROM " << Table(L"qx_index_col WHERE ")
                                     << ColumnIs(indexKey, columnNumber));
}

int32_t IndexColTable::Insert(const IndexColValues& values)
{
    // Names and values both come from this one list, so they stay paired. The literals depend on
    // the repository's database type.
    const ColumnLiterals columns = values.Literals(SqlDialect::ForRepositoryType(Repository().GetType()));
    return InsertThenReadBack(Sql() << L"INSERT INTO " << Table(L"qx_index_col (") << ColumnNameList(columns)
                                    << L") VALUES (" << ValueList(columns) << L")",
                              values.ic_index_key, values.ic_column_no);
}

// moreColumns and moreValues are raw SQL that continues the two lists: each starts with a comma or
// is empty, and both must have the same number of entries in the same order. Column ID at position
// 1 of index 42 on object 7 gives the values 7, 42, the quoted ID and 1, then moreValues.
int32_t IndexColTable::InsertNamedColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                         int32_t columnNumber, std::wstring_view moreColumns,
                                         std::wstring_view moreValues)
{
    return InsertThenReadBack(Sql() << L"INSERT INTO "
                                    << Table(L"qx_index_col (ic_obj_key, ic_index_key, ic_column, ic_column_no")
                                    << moreColumns << L") VALUES (" << objectKey << L", " << indexKey << L", "
                                    << Quoted(column) << L", " << columnNumber << moreValues << L")",
                              indexKey, columnNumber);
}

int32_t IndexColTable::InsertColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                    int32_t columnNumber)
{
    // Writes both foreign columns as NULL explicitly, unlike InsertColumnWithDefaults, which
    // leaves them out.
    return InsertNamedColumn(objectKey, indexKey, column, columnNumber, L", ic_foreign_table, ic_foreign_column",
                             L", CAST(NULL AS CHAR), CAST(NULL AS CHAR)");
}

int32_t IndexColTable::InsertForeignColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                           int32_t columnNumber, std::wstring foreignTable, std::wstring foreignColumn)
{
    // The class-qualified call skips virtual dispatch, so an override in a derived class would not
    // be used.
    return IndexColTable::InsertForeignColumnRef(objectKey, indexKey, column, columnNumber, foreignTable,
                                                 foreignColumn);
}

int32_t IndexColTable::InsertIncludedColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                            int32_t columnNumber)
{
    // The 'Y' marks the column as included; the other inserts by single arguments do not name
    // ic_include_flag.
    return InsertNamedColumn(objectKey, indexKey, column, columnNumber,
                             L", ic_foreign_table, ic_foreign_column, ic_include_flag",
                             L", CAST(NULL AS CHAR), CAST(NULL AS CHAR), 'Y'");
}

int32_t IndexColTable::InsertForeignColumnRef(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                              int32_t columnNumber, const std::wstring& foreignTable,
                                              const std::wstring& foreignColumn)
{
    return InsertNamedColumn(objectKey, indexKey, column, columnNumber, L", ic_foreign_table, ic_foreign_column",
                             L", " + Quoted(foreignTable) + L", " + Quoted(foreignColumn));
}

int32_t IndexColTable::InsertColumnWithDefaults(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                                int32_t columnNumber)
{
    // Columns that are not named take the defaults the table declares, or NULL where it declares
    // none.
    return InsertNamedColumn(objectKey, indexKey, column, columnNumber, L"", L"");
}

RowSet<IndexColTableRow> IndexColTable::Select(const std::wstring& condition)
{
    return SelectRows<IndexColTableRow>(Sql() << L"SELECT " << SelectColumnList<IndexColTableRow>() << L" FROM "
                                              << Table(L"qx_index_col WHERE ") << condition);
}

RowSet<IndexColTableRow> IndexColTable::GetByObjectKey(int32_t objectKey)
{
    return Select(ObjectKeyIs(objectKey));
}

RowSet<IndexColTableRow> IndexColTable::GetByIndexKey(int32_t indexKey)
{
    return Select(IndexKeyIs(indexKey));
}

RowSet<IndexColTableRow> IndexColTable::GetByIndexKeyIncludedLast(int32_t indexKey)
{
    // Rows flagged 'N' sort before those flagged 'Y', and each group runs by position.
    return Select(IndexKeyIs(indexKey) + L" ORDER BY ic_include_flag, ic_column_no");
}

RowSet<IndexColTableRow> IndexColTable::GetByIndexKeyOrdered(int32_t indexKey)
{
    return Select(IndexKeyIs(indexKey) + L" ORDER BY ic_index_key, ic_column_no");
}

RowSet<IndexColTableRow> IndexColTable::GetByObjectKeyAndColumnName(int32_t objectKey, const std::wstring& column)
{
    return Select(ObjectKeyIs(objectKey) + L" AND " + UpperEquals(L"ic_column", column));
}

RowSet<IndexColTableRow> IndexColTable::GetPrimaryIndexColumns(int32_t objectKey)
{
    // MAX keeps the subquery to one key if the object has several headers of type 'P', and the
    // highest wins. With none it gives NULL, and no column matches.
    return Select((Sql() << ObjectKeyIs(objectKey) << L" AND ic_index_key = (SELECT MAX(ih_index_key) FROM "
                         << Table(L"qx_index_header WHERE ih_obj_key = ") << objectKey
                         << L" AND ih_index_type = 'P') ORDER BY ic_column_no")
                      .Text());
}

bool IndexColTable::Update(const IndexColValues& values, const std::wstring& condition)
{
    // The three key columns are left out of SET, so an update cannot move a column to another
    // object, index or position.
    const ColumnLiterals written = Omitting(values.Literals(SqlDialect::ForRepositoryType(Repository().GetType())),
                                            {L"ic_obj_key", L"ic_index_key", L"ic_column_no"});
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_index_col SET ") << AssignmentList(written)
                                        << L" WHERE " << condition);
}

bool IndexColTable::UpdateByObjectKey(const IndexColValues& values)
{
    return Update(values,
                  ObjectKeyIs(values.ic_obj_key) + L" AND " + ColumnIs(values.ic_index_key, values.ic_column_no));
}

bool IndexColTable::UpdateByIndexKey(const IndexColValues& values)
{
    // ic_obj_key is neither tested nor written here, so a differing value in the record has no
    // effect.
    return Update(values, ColumnIs(values.ic_index_key, values.ic_column_no));
}

bool IndexColTable::Delete(const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_index_col WHERE ") << condition);
}

bool IndexColTable::DeleteByObjectKey(int32_t objectKey)
{
    return Delete(ObjectKeyIs(objectKey));
}

bool IndexColTable::DeleteByIndexKey(int32_t indexKey)
{
    return Delete(IndexKeyIs(indexKey));
}

bool IndexColTable::DeleteByObjectKeyAndIndexKey(int32_t objectKey, int32_t indexKey)
{
    // Both keys must match: an index that belongs to another object loses nothing.
    return Delete(ObjectKeyIs(objectKey) + L" AND " + IndexKeyIs(indexKey));
}

}  // namespace Quorix::Dao
