#pragma once

#include <string>
#include <string_view>

namespace Quorix::Dao {

// The text between two delimiters, nothing in it escaped. Not for SQL
// literals: those go through Quoted (SqlText.h), which doubles the quotes.
inline std::wstring Enclose(std::wstring_view text, const wchar_t* delimiter)
{
    return std::wstring(delimiter).append(text).append(delimiter);
}

}  // namespace Quorix::Dao
