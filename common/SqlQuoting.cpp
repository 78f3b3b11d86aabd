#include "common/SqlQuoting.h"

namespace {

template <typename Char> std::basic_string<Char> Escape(std::basic_string_view<Char> text)
{
    std::basic_string<Char> out;
    out.reserve(text.size() + 2);
    for (const Char c : text) {
        out += c;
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
