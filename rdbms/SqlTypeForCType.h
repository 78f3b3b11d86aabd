#pragma once
// The SQL type a parameter is bound as when the caller names none, by the C
// type of its buffer.

#include <optional>

#include "rdbms/OdbcTypes.h"

namespace Quorix::Rdbms {

// Empty for a C type without an entry.
std::optional<SQLSMALLINT> SqlTypeForCType(SQLSMALLINT cType);

}  // namespace Quorix::Rdbms
