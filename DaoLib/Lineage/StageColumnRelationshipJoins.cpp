/*
 * Reads relationships between stage columns in three shapes: a map of owning columns to related
 * ones, the owners of one related column, and the related columns of one owner. Each read is a
 * single statement sorted by cr_order. The map is filled in one pass over its rows, while the
 * other reads return their rows as selected. The type filter is fixed by the method, passed in by
 * the caller, or left out.
 */
#include "DaoLib/Lineage/StageColumnRelationshipJoins.h"

namespace Quorix::Dao {

ColumnRelationshipMap AllStageColumnRelationshipsJoin::GetHashTypeRelationships(int32_t objKey)
{
    return CollectRelationships(objKey, L'#');
}

ColumnRelationshipMap AllStageColumnRelationshipsJoin::GetMTypeRelationships(int32_t objKey)
{
    return CollectRelationships(objKey, L'm');
}

ColumnRelationshipMap AllStageColumnRelationshipsJoin::GetSTypeRelationships(int32_t objKey)
{
    return CollectRelationships(objKey, L's');
}

// Joins the stage column table twice, as col for the owner and rel_col for the related column.
// Both are inner joins, so a relationship missing either column is left out, and an object without
// matches gives an empty map.
ColumnRelationshipMap AllStageColumnRelationshipsJoin::CollectRelationships(int32_t objKey, wchar_t type)
{
    RowSet<AllStageColumnRelationshipsJoinRow> rows = SelectRows<AllStageColumnRelationshipsJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<AllStageColumnRelationshipsJoinRow>() << L"\nFROM "
              << Table(L"qx_column_relationship") << L"\nJOIN " << Table(L"qx_stage_col")
              << L" col     ON cr_obj_key = col.sc_obj_key AND cr_col_key = col.sc_col_key JOIN "
              << Table(L"qx_stage_col")
              << L" rel_col     ON cr_obj_key = rel_col.sc_obj_key AND cr_rel_col_key = rel_col.sc_col_key\n"
              << L"WHERE cr_obj_key = " << objKey << L" AND cr_rel_type = " << Quoted(type) << L" ORDER BY cr_order");
    ColumnRelationshipMap relationships;
    for (const AllStageColumnRelationshipsJoinRow& row : rows) {
        // The first row of an owner creates its entry and later rows append to it, which keeps
        // cr_order inside the vector. If column 3 relates to 7 at order 1 and to 9 at order 2, its
        // entry holds 7, then 9. The entries themselves sort by column key, then name.
        relationships[{row.cr_col_key.GetValue(), Rdbms::ToWString(row.col_sc_col_name)}].emplace_back(
            row.cr_rel_col_key.GetValue(), Rdbms::ToWString(row.rel_col_sc_col_name));
    }
    return relationships;
}

RowSet<ColumnRelationshipStageColJoinRow>
ColumnRelationshipStageColJoin::GetByRelatedColumnAndType(int32_t objKey, int32_t relColKey, char type)
{
    // The cast through unsigned char stops sign extension where char is signed: byte 0xE4 becomes
    // 0x00E4, not 0xFFE4 in a 16-bit wchar_t. ASCII types such as # come through unchanged.
    return SelectRows<ColumnRelationshipStageColJoinRow>(
        Sql() << L"SELECT " << SelectColumnList<ColumnRelationshipStageColJoinRow>() << L"\nFROM "
              << Table(L"qx_column_relationship") << L"\n    JOIN " << Table(L"qx_stage_col")
              << L" ON cr_obj_key = sc_obj_key AND cr_col_key = sc_col_key\nWHERE cr_obj_key = " << objKey
              << L" AND cr_rel_type = " << Quoted(static_cast<wchar_t>(static_cast<unsigned char>(type)))
              << L" AND cr_rel_col_key = " << relColKey << L" ORDER BY cr_order");
}

// joinEnd finishes the ON condition and also opens the WHERE clause up to "cr_obj_key = ", so the
// caller must append the object key next.
SqlText StageColColumnRelationshipJoin::SelectRelatedColumns(std::wstring_view joinEnd) const
{
    SqlText sql = Sql();
    sql << L"SELECT " << SelectColumnList<StageColColumnRelationshipJoinRow>() << L"\nFROM " << Table(L"qx_stage_col")
        << L"\n    JOIN " << Table(L"qx_column_relationship") << L" ON cr_rel_col_key = sc_col_key" << joinEnd;
    return sql;
}

RowSet<StageColColumnRelationshipJoinRow> StageColColumnRelationshipJoin::GetHashTypeRelatedColumns(int32_t objKey,
                                                                                                    int32_t colKey)
{
    // The type test sits in the ON condition; with an inner join it selects the same rows as a
    // test in WHERE.
    return SelectRows<StageColColumnRelationshipJoinRow>(
        SelectRelatedColumns(L" AND cr_rel_type = '#' \nWHERE cr_obj_key = ")
        << objKey << L" AND cr_col_key = " << colKey << L" ORDER BY cr_order");
}

RowSet<StageColColumnRelationshipJoinRow> StageColColumnRelationshipJoin::GetRelatedColumns(int32_t objKey,
                                                                                            int32_t colKey)
{
    // Without a type test, a column related under two types appears twice, told apart by
    // cr_rel_type.
    return SelectRows<StageColColumnRelationshipJoinRow>(SelectRelatedColumns(L" \nWHERE cr_obj_key = ")
                                                         << objKey << L" AND cr_col_key = " << colKey
                                                         << L" ORDER BY cr_order");
}

RowSet<StageColColumnRelationshipJoinRow>
StageColColumnRelationshipJoin::GetRelatedColumnsOfType(int32_t objKey, int32_t colKey, const std::wstring& relType)
{
    // The sort column cr_order is not in the row's column list, which works as long as the SELECT
    // has no DISTINCT.
    return SelectRows<StageColColumnRelationshipJoinRow>(SelectRelatedColumns(L" \nWHERE cr_obj_key = ")
                                                         << objKey << L" AND cr_col_key = " << colKey
                                                         << L" AND cr_rel_type = " << Quoted(relType)
                                                         << L" ORDER BY cr_order");
}

}  // namespace Quorix::Dao
