#pragma once
// SQL string literals: every literal written into SQL text goes through these
// so that a quote inside a value can never end the literal early.

#include <string>
#include <string_view>

// A copy with every single quote doubled; nothing else changes.
std::wstring EscapeSqlQuotes(std::wstring_view text);
std::string EscapeSqlQuotes(std::string_view text);

// "'" + EscapeSqlQuotes(text) + "'"; the empty text gives ''.
std::wstring QuoteSqlLiteral(std::wstring_view text);
std::string QuoteSqlLiteral(std::string_view text);
