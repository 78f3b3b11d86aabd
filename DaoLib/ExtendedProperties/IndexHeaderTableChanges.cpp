// The updates and deletes of the index headers, the same on every database.

#include "DaoLib/ExtendedProperties/IndexHeaderTable.h"

namespace Quorix::Dao {

using IndexHeaderKeys::IndexKeyIs;
using IndexHeaderKeys::KeyTypeIs;
using IndexHeaderKeys::ObjectKeyIs;

namespace {

// Both tests must hold for the same row, so an index key paired with another object's key selects
// nothing instead of touching that other object's index.
std::wstring BothKeysAre(int32_t objectKey, int32_t indexKey)
{
    return ObjectKeyIs(objectKey) + L" AND " + IndexKeyIs(indexKey);
}

// The properties with every number written as a quoted text.
ColumnLiterals NumbersAsTexts(const IndexHeaderProperties& properties)
{
    // The member's type picks the overload, so the number 5 becomes the quoted text of 5 and a
    // text is quoted as it is. A member of a wider or floating type would convert to int32_t and
    // could lose part of its value, so such a column needs an overload of its own.
    struct AsText {
        std::wstring operator()(int32_t number) const { return Quoted(std::to_wstring(number)); }
        std::wstring operator()(const std::wstring& text) const { return Quoted(text); }
    };
// Expands once for each column in the list. The one token gives both the SQL column name and the
// struct member, so the two must be spelled alike; the kind and any further arguments are ignored
// here.
#define QX_PROPERTY_AS_TEXT(kind, column, ...) ColumnLiteral {L"" #column, AsText {}(properties.column)},
    return ColumnLiterals {QX_INDEX_HEADER_PROPERTY_COLUMNS(QX_PROPERTY_AS_TEXT)};
#undef QX_PROPERTY_AS_TEXT
}

}  // namespace

// The shared end of the updates. Both texts go into the statement as they are, so the caller must
// have quoted the values already, and neither may be empty: without a condition the statement
// would stop at WHERE and be invalid, not update the whole table.
bool IndexHeaderTable::Change(const std::wstring& assignments, const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_index_header SET ") << assignments << L" WHERE "
                                        << condition);
}

// Selecting one index (by its key, or by its object and name) keeps one
// index's values from overwriting other indexes.
bool IndexHeaderTable::UpdateRow(const IndexHeaderValues& values, std::initializer_list<std::wstring_view> omitted,
                                 const std::wstring& condition)
{
    // The values become literals in the repository's dialect first, then the omitted columns are
    // dropped by name. An omitted column keeps what the row already holds, even if the values
    // carry something else for it.
    return Change(
        AssignmentList(Omitting(values.Literals(SqlDialect::ForRepositoryType(Repository().GetType())), omitted)),
        condition);
}

// Needs the index key as well as the object key; neither is rewritten.
bool IndexHeaderTable::UpdateByObjectKey(const IndexHeaderValues& values)
{
    return UpdateRow(values, {L"ih_obj_key", L"ih_index_key"}, BothKeysAre(values.ih_obj_key, values.ih_index_key));
}

// The object key is not tested but is still omitted, so an index stays with its object whatever
// ih_obj_key the values carry.
bool IndexHeaderTable::UpdateByKey(const IndexHeaderValues& values)
{
    return UpdateRow(values, {L"ih_obj_key", L"ih_index_key"}, IndexKeyIs(values.ih_index_key));
}

// The index key is neither tested nor omitted here, so the matched row takes the values'
// ih_index_key: a row with key 7 updated from values with key 9 ends up with key 9. The name is
// omitted, so the stored spelling stays even if the values write it in another case.
bool IndexHeaderTable::UpdateByName(const IndexHeaderValues& values)
{
    return UpdateRow(values, {L"ih_obj_key", L"ih_index_name"},
                     ObjectKeyIs(values.ih_obj_key) + L" AND " + UpperEquals(L"ih_index_name", values.ih_index_name));
}

// The index key picks the row and the key type acts as a check on it: if the stored type differs,
// nothing is written. The values' object key is neither tested nor stored.
bool IndexHeaderTable::UpdateByKeyType(const IndexHeaderValues& values)
{
    return UpdateRow(values, {L"ih_obj_key", L"ih_index_key", L"ih_key_type"},
                     KeyTypeIs(values.ih_key_type, Repository().GetType()) + L" AND " +
                         IndexKeyIs(values.ih_index_key));
}

// Takes finished literals, so the two property updates differ just in how they write numbers.
// Columns outside the list keep their values.
bool IndexHeaderTable::SetProperties(int32_t indexKey, const ColumnLiterals& properties)
{
    return Change(AssignmentList(properties), IndexKeyIs(indexKey));
}

bool IndexHeaderTable::UpdateProperties(int32_t indexKey, const IndexHeaderProperties& properties)
{
    return SetProperties(indexKey, properties.Literals(SqlDialect::ForRepositoryType(Repository().GetType())));
}

// Uses no dialect: with the numbers sent as quoted text, any conversion to the column's type is
// left to the database.
bool IndexHeaderTable::UpdatePropertiesQuoted(int32_t indexKey, const IndexHeaderProperties& properties)
{
    return SetProperties(indexKey, NumbersAsTexts(properties));
}

bool IndexHeaderTable::UpdateFlagsAndOptions(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                                             const std::wstring& unique, const std::wstring& active,
                                             const std::wstring& clustered, const std::wstring& indexOptions,
                                             int32_t columnCount)
{
    // The name is among the columns written, so the row has to be found by its keys. The column
    // count goes in unquoted, so 3 gives "ih_column_count = 3", while the flags and options are
    // texts.
    return Change(L"ih_index_name = " + Quoted(indexName) + L", ih_unique = " + Quoted(unique) + L", ih_active = " +
                      Quoted(active) + L", ih_clustered_ind = " + Quoted(clustered) + L", ih_index_options = " +
                      Quoted(indexOptions) + L", ih_column_count = " + std::to_wstring(columnCount),
                  BothKeysAre(objectKey, indexKey));
}

// Leaves ih_clustered_ind and ih_index_options as stored, unlike UpdateFlagsAndOptions.
bool IndexHeaderTable::UpdateFlags(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                                   const std::wstring& unique, const std::wstring& active, int32_t columnCount)
{
    return Change(L"ih_index_name = " + Quoted(indexName) + L", ih_unique = " + Quoted(unique) + L", ih_active = " +
                      Quoted(active) + L", ih_column_count = " + std::to_wstring(columnCount),
                  BothKeysAre(objectKey, indexKey));
}

// The condition must not be empty; the statement would then end at WHERE and be rejected, not
// clear the table.
bool IndexHeaderTable::DeleteWhere(const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_index_header WHERE ") << condition);
}

bool IndexHeaderTable::DeleteByObjectKey(int32_t objectKey)
{
    return DeleteWhere(ObjectKeyIs(objectKey));
}

bool IndexHeaderTable::DeleteByKey(int32_t indexKey)
{
    return DeleteWhere(IndexKeyIs(indexKey));
}

// No object key narrows this, so indexes of the same name under different objects all go.
bool IndexHeaderTable::DeleteByName(const std::wstring& indexName)
{
    return DeleteWhere(UpperEquals(L"ih_index_name", indexName));
}

// Reaches across all objects: each index header of this key type is removed.
bool IndexHeaderTable::DeleteByKeyType(const std::wstring& keyType)
{
    return DeleteWhere(KeyTypeIs(keyType, Repository().GetType()));
}

bool IndexHeaderTable::Delete(int32_t objectKey, int32_t indexKey)
{
    return DeleteWhere(BothKeysAre(objectKey, indexKey));
}

}  // namespace Quorix::Dao
