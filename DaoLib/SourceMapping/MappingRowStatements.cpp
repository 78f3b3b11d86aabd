/*
 * Writes the SQL text that fills tables holding one row per mapping, without running it. Both
 * statements pair columns with values by position and take the first column as the key, so the
 * caller's lists must keep row order.
 */
#include "DaoLib/SourceMapping/MappingRowStatements.h"

namespace Quorix::Dao {
namespace {

// The lines of items that continue a list whose first line is written.
std::wstring ContinuedLines(std::vector<std::wstring>::const_iterator first,
                            std::vector<std::wstring>::const_iterator last)
{
    std::wstring text;
    for (; first != last; ++first)
        text.append(L"  , ").append(*first).append(L"\n");
    return text;
}

// The list must hold at least one item, since front() is read unchecked.
std::wstring Lines(const std::vector<std::wstring>& items)
{
    return L"    " + items.front() + L"\n" + ContinuedLines(items.begin() + 1, items.end());
}

}  // namespace

void WriteRowCopy(SqlText& sql, std::wstring_view table, const std::vector<std::wstring>& columns, int32_t newKey,
                  int32_t oldKey, std::optional<int32_t> version, std::wstring_view versionColumn)
{
    // With columns k, a, b, new key 7 and old key 3 this selects 7, a, b where k = 3: the key
    // alone is replaced.
    sql << L"INSERT INTO " << Table(table) << L" (\n"
        << Lines(columns) << L"  ) SELECT\n    " << newKey << L"\n"
        << ContinuedLines(columns.begin() + 1, columns.end()) << L"FROM " << Table(table) << (version ? L"_v" : L"")
        << L"\nWHERE " << columns.front() << L" = " << oldKey;
    if (version)
        sql << L" AND " << versionColumn << L" = " << *version;
}

void WriteRowInsert(SqlText& sql, std::wstring_view table, const std::vector<std::wstring>& columns,
                    const std::vector<std::wstring>& values)
{
    sql << L"INSERT INTO " << Table(table) << L" (\n" << Lines(columns) << L"  ) VALUES (\n" << Lines(values) << L"  )";
}

}  // namespace Quorix::Dao
