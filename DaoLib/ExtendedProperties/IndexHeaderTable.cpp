/*
 * Reads the index headers. Each public read turns its arguments into a WHERE clause and hands it
 * to Select, which puts the column list and the table in front and runs the statement.
 */
#include "DaoLib/ExtendedProperties/IndexHeaderTable.h"

#include <array>

namespace Quorix::Dao {

RowSet<IndexHeaderTableRow> IndexHeaderTable::Select(const std::wstring& condition)
{
    // Unlike a bare condition, this one is the whole tail of the statement and brings its own
    // WHERE; GetAll passes an empty one to read every row.
    return SelectRows<IndexHeaderTableRow>(Sql() << L"SELECT " << SelectColumnList<IndexHeaderTableRow>() << L"\n"
                                                 << L"FROM " << Table(L"qx_index_header\n") << condition);
}

RowSet<IndexHeaderTableRow> IndexHeaderTable::GetAll()
{
    return Select(L"");
}

RowSet<IndexHeaderTableRow> IndexHeaderTable::GetByObjectKey(int32_t objectKey, std::optional<wchar_t> indexType)
{
    std::wstring condition = L"WHERE " + IndexHeaderKeys::ObjectKeyIs(objectKey);
    if (indexType)
        condition += L" AND " + UpperEquals(L"ih_index_type", std::wstring(1, *indexType));
    return Select(condition);
}

RowSet<IndexHeaderTableRow> IndexHeaderTable::GetByKey(int32_t indexKey)
{
    return Select(L"WHERE " + IndexHeaderKeys::IndexKeyIs(indexKey));
}

RowSet<IndexHeaderTableRow> IndexHeaderTable::GetByName(const std::wstring& indexName)
{
    return Select(L"WHERE " + UpperEquals(L"ih_index_name", indexName));
}

RowSet<IndexHeaderTableRow> IndexHeaderTable::GetByKeyType(const std::wstring& keyType)
{
    // An empty key type does not mean every index: it finds those without a key type.
    return Select(L"WHERE " + IndexHeaderKeys::KeyTypeIs(keyType, Repository().GetType()));
}

// Other parts of the system put a parameter's value in place of its token
// $P<name>$, or name the parameter in a text that says "parameter".
RowSet<IndexHeaderTableRow> IndexHeaderTable::GetUsingParameter(const std::wstring& parameterName)
{
    static constexpr std::array<std::wstring_view, 6> kClauseColumns = {
        L"ih_tablespace", L"ih_schema", L"ih_index_options", L"ih_index_partition", L"ih_index_order_by", L"ih_where"};
    const int32_t type = Repository().GetType();
    // For the name TS each column gets two tests: the text contains both TS and "arameter", or it
    // contains $PTS$. One match in one column is enough. Leaving out the first letter lets
    // "Parameter" and "parameter" both match where LIKE is case-sensitive. LikeEscape follows just
    // the patterns that hold the name, as '%arameter%' has nothing to escape.
    return Select(L"WHERE " + Joined(kClauseColumns, L" OR ", [&](std::wstring_view column) {
                      const std::wstring like = std::wstring(column) + L" LIKE ";
                      return L"(" + like + LiteralLikePattern(L"%", parameterName, L"%", type) +
                          std::wstring(LikeEscape) + L" AND " + like + L"'%arameter%') OR (" + like +
                          LiteralLikePattern(L"%$P", parameterName, L"$%", type) + std::wstring(LikeEscape) + L")";
                  }));
}

}  // namespace Quorix::Dao
