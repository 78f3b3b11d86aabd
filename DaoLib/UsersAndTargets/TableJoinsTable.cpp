/*
 * Reads, re-keys and deletes join rows. The reads share one SELECT and differ only in the
 * condition they append, while UpdateKeys puts together its SET clause from the keys it is given.
 */
#include "DaoLib/UsersAndTargets/TableJoinsTable.h"

#include <string>
#include <string_view>
#include <utility>

namespace Quorix::Dao {

// The text ends right after WHERE, so a caller must append a condition. The temporary lives until
// the return value is built, which lets std::move take its text over.
SqlText TableJoinsTable::SelectJoinsWhere() const
{
    return std::move(Sql() << L"SELECT " << SelectColumnList<TableJoinsTableRow>() << L" FROM "
                           << Table(L"qx_table_joins ") << L"WHERE ");
}

RowSet<TableJoinsTableRow> TableJoinsTable::GetByKey(int32_t joinKey)
{
    return SelectRows<TableJoinsTableRow>(SelectJoinsWhere() << L"tj_join_key = " << joinKey);
}

RowSet<TableJoinsTableRow> TableJoinsTable::GetByParentObjectKey(int32_t objectKey)
{
    return SelectRows<TableJoinsTableRow>(SelectJoinsWhere() << L"tj_parent_obj_key = " << objectKey);
}

RowSet<TableJoinsTableRow> TableJoinsTable::GetByParentColumnKey(int32_t columnKey)
{
    return SelectRows<TableJoinsTableRow>(SelectJoinsWhere() << L"tj_parent_col_key = " << columnKey);
}

RowSet<TableJoinsTableRow> TableJoinsTable::GetByChildObjectKey(int32_t objectKey)
{
    return SelectRows<TableJoinsTableRow>(SelectJoinsWhere() << L"tj_child_obj_key = " << objectKey);
}

RowSet<TableJoinsTableRow> TableJoinsTable::GetByChildColumnKey(int32_t columnKey)
{
    return SelectRows<TableJoinsTableRow>(SelectJoinsWhere() << L"tj_child_col_key = " << columnKey);
}

RowSet<TableJoinsTableRow> TableJoinsTable::GetWithZeroObjectKey()
{
    return SelectRows<TableJoinsTableRow>(SelectJoinsWhere() << L"tj_parent_obj_key = 0 OR tj_child_obj_key = 0");
}

bool TableJoinsTable::IsTableEmpty()
{
    const std::optional<int32_t> count = SelectNumber(Sql() << L"SELECT COUNT(1) FROM " << Table(L"qx_table_joins"));
    // An empty optional does not equal 0, so a count that yields no number reads as "not empty".
    return count == 0;
}

// An UPDATE without assignments is no statement; with no key given there is
// nothing to change.
void TableJoinsTable::UpdateKeys(int32_t joinKey, std::optional<int32_t> parentObjectKey,
                                 std::optional<int32_t> childObjectKey, std::optional<int32_t> parentColumnKey,
                                 std::optional<int32_t> childColumnKey)
{
    const std::pair<std::wstring_view, std::optional<int32_t>> keys[] = {
        {L"tj_parent_obj_key", parentObjectKey},
        {L"tj_child_obj_key", childObjectKey},
        {L"tj_parent_col_key", parentColumnKey},
        {L"tj_child_col_key", childColumnKey},
    };
    std::wstring assignments;
    for (const auto& [column, key] : keys) {
        if (!key)
            continue;
        // The first key given opens the clause and later ones follow a comma: parent object 7 and
        // child column 9 give "SET tj_parent_obj_key = 7, tj_child_col_key = 9". A given 0 is
        // written like any other key, since only absence is skipped.
        assignments.append(assignments.empty() ? L"SET " : L", ").append(column).append(L" = ");
        assignments.append(std::to_wstring(*key));
    }
    if (assignments.empty())
        return;
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_table_joins ") << assignments << L" WHERE tj_join_key = "
                           << joinKey);
}

void TableJoinsTable::DeleteByObject(int32_t objectKey, int32_t objectType)
{
    // Key and type are tested together on each side, so a join of another object type with the
    // same key number stays.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_table_joins ") << L"WHERE (tj_parent_obj_key = "
                           << objectKey << L" AND tj_parent_obj_type = " << objectType << L") OR (tj_child_obj_key = "
                           << objectKey << L" AND tj_child_obj_type = " << objectType << L")");
}

}  // namespace Quorix::Dao
