#include "DaoLib/SqlText.h"

#include "DaoLib/TimestampLiterals.h"

namespace Quorix::Dao {

std::wstring UpperEquals(std::wstring_view column, std::wstring_view value)
{
    return std::wstring(L"UPPER(").append(column).append(L") = UPPER(").append(Quoted(value)).append(L")");
}

std::wstring_view SortDirection(SortOrder order)
{
    return order == 0 ? L"ASC" : L"DESC";
}

std::wstring QuotedTimestamp(const Rdbms::TIMESTAMP_STRUCT& timestamp, int32_t fractionDigits)
{
    return L"'" + FormatTimestamp(timestamp, fractionDigits) + L"'";
}

std::wstring IntegerOrNull(const std::optional<int32_t>& number)
{
    return number ? std::to_wstring(*number) : L"NULL";
}

std::wstring QuotedOrNull(const std::optional<std::wstring>& text)
{
    return text ? Quoted(*text) : L"NULL";
}

}  // namespace Quorix::Dao
