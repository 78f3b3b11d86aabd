/*
 * Reads and writes the rows of qx_column_relationship, building each statement from the arguments
 * alone. The reads share one SELECT and add their own condition; the updates and deletes report
 * whether a row changed. Rows can be reached from three sides: the owning object, its column, or
 * the related column.
 */
#include "DaoLib/Lineage/ColumnRelationshipTable.h"

namespace Quorix::Dao {

// The text follows the table name directly, so it must begin with a space or line break. It ends
// just before the first value, which the caller appends to the returned statement.
SqlText ColumnRelationshipTable::SelectFromTable(std::wstring_view afterTable) const
{
    SqlText sql = Sql();
    // The column list comes from the row type, which keeps the select list in step with the fields
    // that are read.
    sql << L"SELECT " << SelectColumnList<ColumnRelationshipTableRow>() << L"\nFROM "
        << Table(L"qx_column_relationship") << afterTable;
    return sql;
}

void ColumnRelationshipTable::Insert(int32_t objKey, int32_t colKey, const std::wstring& relType, int32_t order,
                                     int32_t relColKey)
{
    // Values are matched to the named columns by position, so both lists must change together. The
    // type is text and goes through Quoted; the numbers are written as they are.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_column_relationship")
                           << L" (cr_obj_key, cr_col_key, cr_rel_type, cr_order, cr_rel_col_key) VALUES (" << objKey
                           << L", " << colKey << L", " << Quoted(relType) << L", " << order << L", " << relColKey
                           << L")");
}

// Without an ORDER BY the rows come in whatever order the database gives; sort them, or use the
// read by object, column and type, when cr_order matters.
RowSet<ColumnRelationshipTableRow> ColumnRelationshipTable::GetByObjectKey(int32_t objKey)
{
    return SelectRows<ColumnRelationshipTableRow>(SelectFromTable(L"\nWHERE cr_obj_key = ") << objKey);
}

RowSet<ColumnRelationshipTableRow> ColumnRelationshipTable::GetByColumnKey(int32_t colKey)
{
    return SelectRows<ColumnRelationshipTableRow>(SelectFromTable(L"\nWHERE cr_col_key = ") << colKey);
}

// Finds the relationships from the far end: the rows, of whatever object, that point at this
// column.
RowSet<ColumnRelationshipTableRow> ColumnRelationshipTable::GetByRelatedColumnKey(int32_t relColKey)
{
    return SelectRows<ColumnRelationshipTableRow>(SelectFromTable(L"\nWHERE cr_rel_col_key = ") << relColKey);
}

// Narrows to one kind of relationship of one column, where cr_order has a meaning, and so sorts by
// it.
RowSet<ColumnRelationshipTableRow> ColumnRelationshipTable::GetByObjectColumnAndType(int32_t objKey, int32_t colKey,
                                                                                     const std::wstring& relType)
{
    return SelectRows<ColumnRelationshipTableRow>(SelectFromTable(L" \nWHERE cr_obj_key = ")
                                                  << objKey << L" AND cr_col_key = " << colKey << L" AND cr_rel_type = "
                                                  << Quoted(relType) << L" ORDER BY cr_order");
}

// Each row of the object receives the same column, type, order and related column; only cr_obj_key
// stays. An object with three rows ends with three alike in these fields.
bool ColumnRelationshipTable::UpdateByObjectKey(int32_t objKey, int32_t colKey, const std::wstring& relType,
                                                int32_t order, int32_t relColKey)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_column_relationship") << L" SET     cr_col_key = "
                                        << colKey << L",     cr_rel_type = " << Quoted(relType) << L",     cr_order = "
                                        << order << L",     cr_rel_col_key = " << relColKey << L" WHERE cr_obj_key = "
                                        << objKey);
}

// The unnamed second argument is the object key, which takes no part in the condition: rows of
// this column change under whatever object they stand.
bool ColumnRelationshipTable::UpdateByColumnKey(int32_t colKey, int32_t, const std::wstring& relType, int32_t order,
                                                int32_t relColKey)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_column_relationship") << L" SET     cr_rel_type = "
                                        << Quoted(relType) << L",     cr_order = " << order
                                        << L",     cr_rel_col_key = " << relColKey << L" WHERE cr_col_key = "
                                        << colKey);
}

// Matches on the related column alone and rewrites the other end of the tie. The ignored object
// key neither narrows the rows nor gets stored.
bool ColumnRelationshipTable::UpdateByRelatedColumnKey(int32_t relColKey, int32_t, int32_t colKey,
                                                       const std::wstring& relType, int32_t order)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_column_relationship") << L" SET     cr_col_key = "
                                        << colKey << L",     cr_rel_type = " << Quoted(relType) << L",     cr_order = "
                                        << order << L" WHERE cr_rel_col_key = " << relColKey);
}

bool ColumnRelationshipTable::DeleteByObjectKey(int32_t objKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_column_relationship")
                                        << L" WHERE cr_obj_key = " << objKey);
}

// Both keys must match, so the object's other columns keep their relationships.
bool ColumnRelationshipTable::DeleteByObjectAndColumnKey(int32_t objKey, int32_t colKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_column_relationship")
                                        << L" WHERE cr_obj_key = " << objKey << L" AND cr_col_key = " << colKey);
}

bool ColumnRelationshipTable::DeleteByRelatedColumnKey(int32_t relColKey)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_column_relationship")
                                        << L" WHERE cr_rel_col_key = " << relColKey);
}

}  // namespace Quorix::Dao
