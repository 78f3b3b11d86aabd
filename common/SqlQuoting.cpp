/*
 * Builds SQL literals with templates shared by the narrow and wide overloads, which only forward
 * to them. Text passes through Escape, then Quote adds the outer quotes, and QuoteUnicode may add
 * the prefix.
 */
#include "common/SqlQuoting.h"

#include "common/DatabaseTypes.h"

namespace {

template <typename Char> std::basic_string<Char> Escape(std::basic_string_view<Char> text)
{
    std::basic_string<Char> out;
    // The two spare places only save a reallocation; with more quotes the string grows as needed.
    out.reserve(text.size() + 2);
    for (const Char c : text) {
        out += c;
        // O'Brien becomes O''Brien, which the database reads back as one quote.
        if (c == Char('\''))
            out += c;
    }
    return out;
}

template <typename Char> std::basic_string<Char> Quote(std::basic_string_view<Char> text)
{
    std::basic_string<Char> out(1, Char('\''));
    out += Escape(text);
    out += Char('\'');
    return out;
}

template <typename Char> std::basic_string<Char> QuoteUnicode(std::basic_string_view<Char> text, std::int32_t type)
{
    // The N must stand outside the quotes, directly before the opening one.
    return type == DatabaseType::SqlServer ? Char('N') + Quote(text) : Quote(text);
}

}  // namespace

std::wstring EscapeSqlQuotes(std::wstring_view text)
{
    return Escape(text);
}
std::string EscapeSqlQuotes(std::string_view text)
{
    return Escape(text);
}
std::wstring QuoteSqlLiteral(std::wstring_view text)
{
    return Quote(text);
}
std::string QuoteSqlLiteral(std::string_view text)
{
    return Quote(text);
}
std::wstring QuoteUnicodeText(std::wstring_view text, std::int32_t databaseType)
{
    return QuoteUnicode(text, databaseType);
}
std::string QuoteUnicodeText(std::string_view text, std::int32_t databaseType)
{
    return QuoteUnicode(text, databaseType);
}
