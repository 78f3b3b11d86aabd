#pragma once
// SQL string literals: every literal written into SQL text goes through these
// so that a quote inside a value can never end the literal early.

#include <cstdint>
#include <string>
#include <string_view>

// A copy with every single quote doubled; nothing else changes.
std::wstring EscapeSqlQuotes(std::wstring_view text);
std::string EscapeSqlQuotes(std::string_view text);

// "'" + EscapeSqlQuotes(text) + "'"; the empty text gives ''.
std::wstring QuoteSqlLiteral(std::wstring_view text);
std::string QuoteSqlLiteral(std::string_view text);

// A literal that keeps every character of its text on the database type:
// N'...' on SQL Server, which converts a plain literal to the server's code
// page before it reaches even an NVARCHAR column (a character outside it
// arrives as "?"), QuoteSqlLiteral elsewhere. For the texts a statement
// stores (inserted and updated values, arguments a procedure stores);
// comparisons keep plain literals, since an N literal against a VARCHAR
// column can cost the index.
std::wstring QuoteUnicodeText(std::wstring_view text, std::int32_t databaseType);
std::string QuoteUnicodeText(std::string_view text, std::int32_t databaseType);
