/*
 * Builds and runs the SQL on qx_index_header_v, writing literals in the dialect of the type the
 * repository reports at the time of the call. Insert and the updates start from the same list of
 * columns and literals. Each read or delete turns its argument into one condition and hands it to
 * Select or Delete, while the updates pass through Update, which adds the index key and version to
 * the condition they give. The class adds no fields of its own, so no call depends on an earlier
 * one.
 */
#include "DaoLib/ExtendedProperties/IndexHeaderVTable.h"

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

using IndexHeaderKeys::IndexKeyIs;
using IndexHeaderKeys::KeyTypeIs;
using IndexHeaderKeys::ObjectKeyIs;

ColumnLiterals IndexHeaderVTable::Literals(const IndexHeaderVersionValues& values) const
{
    return values.Literals(SqlDialect::ForRepositoryType(Repository().GetType()));
}

bool IndexHeaderVTable::Insert(const IndexHeaderVersionValues& values)
{
    // The list includes the version number and both keys, which are written here and left alone by
    // later updates.
    const ColumnLiterals columns = Literals(values);
    return ExecuteReportingChange(Sql() << L"INSERT INTO " << Table(L"qx_index_header_v (") << ColumnNameList(columns)
                                        << L") VALUES (" << ValueList(columns) << L")");
}

// The column list comes from the row type, so a column added there is read without a change here.
// The line breaks also separate the SQL words: without the one after the table name, WHERE would
// run into it.
RowSet<IndexHeaderVTableRow> IndexHeaderVTable::Select(const std::wstring& condition)
{
    return SelectRows<IndexHeaderVTableRow>(Sql()
                                            << L"SELECT " << SelectColumnList<IndexHeaderVTableRow>() << L"\n"
                                            << L"FROM " << Table(L"qx_index_header_v\n") << L"WHERE " << condition);
}

RowSet<IndexHeaderVTableRow> IndexHeaderVTable::GetByObjectKey(int32_t objectKey)
{
    return Select(ObjectKeyIs(objectKey));
}

RowSet<IndexHeaderVTableRow> IndexHeaderVTable::GetByKey(int32_t indexKey)
{
    return Select(IndexKeyIs(indexKey));
}

RowSet<IndexHeaderVTableRow> IndexHeaderVTable::GetByName(const std::wstring& indexName)
{
    return Select(UpperEquals(L"ih_index_name", indexName));
}

RowSet<IndexHeaderVTableRow> IndexHeaderVTable::GetByKeyType(const std::wstring& keyType)
{
    return Select(KeyTypeIs(keyType, Repository().GetType()));
}

// Selecting the one row of the version and index keeps one version's values
// from overwriting the others.
bool IndexHeaderVTable::Update(const IndexHeaderVersionValues& values, std::wstring_view selectingColumn,
                               const std::wstring& condition)
{
    // The version and both keys are left out in each case, so an update cannot move a row to
    // another version, index or object. UpdateByName and UpdateByKeyType leave out a fourth
    // column, the one they test.
    const ColumnLiterals written =
        Omitting(Literals(values), {L"ih_version_no", L"ih_obj_key", L"ih_index_key", selectingColumn});
    // The extra condition goes in without brackets, so it must not contain a bare OR: AND binds
    // tighter, and "a OR b AND key AND version" would let a row meeting just a escape the key and
    // version tests. With no condition, the AND is left out as well.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_index_header_v SET ") << AssignmentList(written)
                                        << L" WHERE " << (condition.empty() ? L"" : condition + L" AND ")
                                        << IndexKeyIs(values.ih_index_key) << L" AND ih_version_no = "
                                        << values.ih_version_no);
}

// The object key serves as a check on the row: if the version belongs to another object, nothing
// is written.
bool IndexHeaderVTable::UpdateByObjectKey(const IndexHeaderVersionValues& values)
{
    return Update(values, L"", ObjectKeyIs(values.ih_obj_key));
}

bool IndexHeaderVTable::UpdateByKey(const IndexHeaderVersionValues& values)
{
    return Update(values, L"", L"");
}

// As the name is tested but not written, a match that differs in case keeps its stored spelling.
// This update therefore cannot rename an index; UpdateByKey can.
bool IndexHeaderVTable::UpdateByName(const IndexHeaderVersionValues& values)
{
    return Update(values, L"ih_index_name", UpperEquals(L"ih_index_name", values.ih_index_name));
}

bool IndexHeaderVTable::UpdateByKeyType(const IndexHeaderVersionValues& values)
{
    return Update(values, L"ih_key_type", KeyTypeIs(values.ih_key_type, Repository().GetType()));
}

// Adds no version or key test, unlike Update, so the condition alone decides what goes and must
// not be empty.
bool IndexHeaderVTable::Delete(const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_index_header_v WHERE ") << condition);
}

bool IndexHeaderVTable::DeleteByObjectKey(int32_t objectKey)
{
    return Delete(ObjectKeyIs(objectKey));
}

bool IndexHeaderVTable::DeleteByKey(int32_t indexKey)
{
    return Delete(IndexKeyIs(indexKey));
}

// Takes in same-named indexes of different objects, each with all its versions.
bool IndexHeaderVTable::DeleteByName(const std::wstring& indexName)
{
    return Delete(UpperEquals(L"ih_index_name", indexName));
}

// The repository type is passed along because the key type test is built for the database in use.
bool IndexHeaderVTable::DeleteByKeyType(const std::wstring& keyType)
{
    return Delete(KeyTypeIs(keyType, Repository().GetType()));
}

}  // namespace Quorix::Dao
