#include "DaoLib/SqlText.h"

#include "DaoLib/TimestampLiterals.h"

namespace Quorix::Dao {

std::wstring UpperEquals(std::wstring_view column, std::wstring_view value)
{
    return std::wstring(L"UPPER(").append(column).append(L") = UPPER(").append(Quoted(value)).append(L")");
}

std::wstring LikeWithLiteralText(std::wstring_view column, std::wstring_view before, std::wstring_view text,
                                 std::wstring_view after)
{
    std::wstring pattern(before);
    for (wchar_t c : text) {
        if (c == L'!' || c == L'%' || c == L'_')
            pattern += L'!';
        pattern += c;
    }
    pattern.append(after);
    return std::wstring(column).append(L" LIKE ").append(Quoted(pattern)).append(L" ESCAPE '!'");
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
