#pragma once
// The rows of a code, compared case-blind; the empty code selects the rows
// without one, empty or NULL alike (IsEmptyText), for Oracle keeps the empty
// text as NULL and UPPER('') matches nothing there.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/SqlText.h"

namespace Quorix::Dao {

inline std::wstring UpperEqualsOrNone(std::wstring_view column, std::wstring_view code, int32_t repositoryType)
{
    return code.empty() ? IsEmptyText(column, repositoryType) : UpperEquals(column, code);
}

}  // namespace Quorix::Dao
