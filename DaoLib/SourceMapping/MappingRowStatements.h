#pragma once
// The statements of the tables that hold one row per source mapping, its
// key first (the attribute and the custom generation rows): a copy of a
// mapping's row under a new key and an insert of given values. Their
// column and value lists stand one item a line, the first after four
// blanks, each further one after two blanks and a comma.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DaoLib/SqlText.h"
#include "rdbms/ColumnDescriptor.h"

namespace Quorix::Dao {

// The column names of a row type, in row order.
template <class Row> std::vector<std::wstring> ColumnNamesOf()
{
    Row scratch;
    std::vector<std::wstring> names;
    for (const ColumnDescriptor& column : Row::GetColumnDescriptors(scratch))
        names.push_back(column.columnName);
    return names;
}

// INSERT INTO table (columns) SELECT newKey, the other columns FROM table
// (its version table when a version is given) WHERE key = oldKey [AND
// versionColumn = version].
void WriteRowCopy(SqlText& sql, std::wstring_view table, const std::vector<std::wstring>& columns, int32_t newKey,
                  int32_t oldKey, std::optional<int32_t> version, std::wstring_view versionColumn);

// INSERT INTO table (columns) VALUES (values), the values written as they
// stand.
void WriteRowInsert(SqlText& sql, std::wstring_view table, const std::vector<std::wstring>& columns,
                    const std::vector<std::wstring>& values);

}  // namespace Quorix::Dao
