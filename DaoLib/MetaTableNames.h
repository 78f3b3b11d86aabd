#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Quorix::Dao {

// The object table and the column table of each kind of warehouse object,
// chosen by object type key. Each pair is (table name without the table-name
// prefix, column prefix without its "_"). A key without a table pair throws
// std::logic_error "Unknown object type in Get...()".
std::pair<std::wstring, std::wstring> GetMetaTabTableNameAndColumnPrefix(int32_t objectType);
std::pair<std::wstring, std::wstring> GetMetaColTableNameAndColumnPrefix(int32_t objectType);

// Checks a per-type table named by the caller: the pair must be one that the
// functions above give, compared exactly; any other throws
// std::invalid_argument, so that no free text reaches the SQL as a table or
// column name.
void CheckMetaTabTable(std::wstring_view table, std::wstring_view columnPrefix);
void CheckMetaColTable(std::wstring_view table, std::wstring_view columnPrefix);

// The source-mapping table, without prefix.
extern const std::wstring SourceMappingTabTableName;

// Upper-case name of each metadata column table -> the object type keys
// whose columns it holds, in key order.
extern const std::map<std::wstring, std::vector<int32_t>> ColumnTableObjectTypes;

}  // namespace Quorix::Dao
