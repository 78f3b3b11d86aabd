/*
 * Builds and runs the SQL for the stored versions of index columns. The reads, updates and deletes
 * turn their keys into a condition and pass it to a private helper, which puts the rest of the
 * statement around it; the insert builds its own text. Column values enter the statements as
 * literals rendered for the repository's database type.
 */
#include "DaoLib/ExtendedProperties/IndexColVTable.h"

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

using IndexColKeys::IndexKeyIs;
using IndexColKeys::ObjectKeyIs;

namespace {

// The row's own key: the version, the index and the position.
std::wstring VersionColumnIs(const IndexColVersionValues& values)
{
    // The terms are joined by AND alone, so a caller can put another AND term in front without
    // parentheses, as UpdateByObjectKey does.
    return L"ic_version_no = " + std::to_wstring(values.ic_version_no) + L" AND " + IndexKeyIs(values.ic_index_key) +
        L" AND ic_column_no = " + std::to_wstring(values.ic_column_no);
}

}  // namespace

ColumnLiterals IndexColVTable::Literals(const IndexColVersionValues& values) const
{
    return values.Literals(SqlDialect::ForRepositoryType(Repository().GetType()));
}

int32_t IndexColVTable::Insert(const IndexColVersionValues& values)
{
    const ColumnLiterals columns = Literals(values);
    // Both lists come from the same columns, so that each value stands under its own name. The
    // read-back searches by version, index and position, not by the object key, so the result is
    // the key found in the stored row.
    return InsertThenSelectKey(Sql() << L"INSERT INTO " << Table(L"qx_index_col_v (") << ColumnNameList(columns)
                                     << L") VALUES (" << ValueList(columns) << L")",
                               Sql() << L"SELECT ic_obj_key FROM " << Table(L"qx_index_col_v WHERE ")
                                     << VersionColumnIs(values));
}

RowSet<IndexColVTableRow> IndexColVTable::Select(const std::wstring& condition)
{
    // WHERE is already in the text, so the condition must not be empty or bring its own.
    return SelectRows<IndexColVTableRow>(Sql() << L"SELECT " << SelectColumnList<IndexColVTableRow>() << L" FROM "
                                               << Table(L"qx_index_col_v WHERE ") << condition);
}

RowSet<IndexColVTableRow> IndexColVTable::GetByObjectKey(int32_t objectKey)
{
    return Select(ObjectKeyIs(objectKey));
}

RowSet<IndexColVTableRow> IndexColVTable::GetByIndexKey(int32_t indexKey)
{
    return Select(IndexKeyIs(indexKey));
}

bool IndexColVTable::Update(const IndexColVersionValues& values, const std::wstring& condition)
{
    // The condition finds the row by these keys, so they are left out of the SET list and an
    // update cannot move a row to another version, index or position.
    const ColumnLiterals written =
        Omitting(Literals(values), {L"ic_version_no", L"ic_obj_key", L"ic_index_key", L"ic_column_no"});
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_index_col_v SET ") << AssignmentList(written)
                                        << L" WHERE " << condition);
}

bool IndexColVTable::UpdateByObjectKey(const IndexColVersionValues& values)
{
    return Update(values, ObjectKeyIs(values.ic_obj_key) + L" AND " + VersionColumnIs(values));
}

bool IndexColVTable::UpdateByIndexKey(const IndexColVersionValues& values)
{
    return Update(values, VersionColumnIs(values));
}

bool IndexColVTable::Delete(const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_index_col_v WHERE ") << condition);
}

bool IndexColVTable::DeleteByObjectKey(int32_t objectKey)
{
    return Delete(ObjectKeyIs(objectKey));
}

bool IndexColVTable::DeleteByIndexKey(int32_t indexKey)
{
    return Delete(IndexKeyIs(indexKey));
}

}  // namespace Quorix::Dao
