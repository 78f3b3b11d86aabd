#pragma once
// One parameter to bind to a statement.

#include <cstdint>
#include <optional>

#include "rdbms/IDataType.h"

namespace Quorix::Rdbms {

struct ParameterDescriptor {
    SQLSMALLINT inputOutputKind = SQL_PARAM_INPUT;
    // The SQL type to bind as; without it the type follows the buffer's C type.
    std::optional<std::int32_t> sqlType;
    IDataType* buffer = nullptr;  // owned by the caller; must outlive the binding
    std::uint64_t itemCount = 1;
    SQLSMALLINT decimalDigits = 0;
};

}  // namespace Quorix::Rdbms
