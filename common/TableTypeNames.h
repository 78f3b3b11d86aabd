#pragma once
// Display names of table types and distribution types.

#include <cstdint>
#include <string>
#include <string_view>

// The name of an object's table type, by object type and the first letter of
// the table type (upper-cased); some names differ on Teradata (database type
// 4, or 0 on a Teradata repository). Unknown object types give the
// upper-cased letter itself.
std::string TableTypeName(int32_t objectType, std::string_view tableType, int32_t databaseType);

// The name of a table's distribution; letters count only when the text is
// exactly that one letter.
std::string DistributionTypeName(int32_t databaseType, int32_t objectType, std::string_view distribution);
