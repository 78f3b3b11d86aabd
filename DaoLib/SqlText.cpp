/*
 * Turns names, values and options into pieces of SQL text for the table classes. Text values pass
 * through Quoted; a name cannot be a literal, so SqlName checks it instead. Column arguments go in
 * verbatim.
 */
#include "DaoLib/SqlText.h"

#include <stdexcept>

#include "common/DatabaseTypes.h"
#include "common/TextConversion.h"

namespace Quorix::Dao {

std::wstring UpperEquals(std::wstring_view column, std::wstring_view value)
{
    return std::wstring(L"UPPER(").append(column).append(L") = UPPER(").append(Quoted(value)).append(L")");
}

std::wstring SqlName(std::wstring_view name)
{
    const auto isLetter = [](wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_'; };
    // The emptiness test comes first, so front() is not read on an empty name. "2col" fails here,
    // "a b" in the loop below.
    bool plain = !name.empty() && isLetter(name.front());
    for (wchar_t c : name)
        plain = plain && (isLetter(c) || (c >= L'0' && c <= L'9'));
    if (!plain)
        throw std::invalid_argument("Not a plain SQL name: \"" + ToUtf8(name) + "\"");
    return std::wstring(name);
}

std::wstring LiteralLikePattern(std::wstring_view before, std::wstring_view text, std::wstring_view after,
                                int32_t repositoryType)
{
    std::wstring pattern(before);
    for (wchar_t c : text) {
        // "5%_[" becomes "5\%\_[", or "5\%\_\[" on SQL Server. The backslash needs escaping as
        // well: a text ending in one would otherwise turn the "%" that ContainsPattern adds into
        // an ordinary character.
        if (c == L'%' || c == L'_' || c == L'\\' || (c == L'[' && repositoryType == DatabaseType::SqlServer))
            pattern += L'\\';
        pattern += c;
    }
    return Quoted(pattern.append(after));
}

std::wstring ContainsPattern(std::wstring_view text, int32_t repositoryType)
{
    return LiteralLikePattern(L"%", text, L"%", repositoryType);
}

std::wstring IsEmptyText(std::wstring_view column, int32_t repositoryType)
{
    if (repositoryType == DatabaseType::Oracle)
        return std::wstring(column).append(L" IS NULL");
    return L"COALESCE(" + std::wstring(column) + L", '') = ''";
}

std::wstring_view SortDirection(SortOrder order)
{
    return order == 0 ? L"ASC" : L"DESC";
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
