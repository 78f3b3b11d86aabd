#pragma once
// How the SQL lexers the scheduler follows class a character of code: blanks
// between tokens, and the letters (with _ and the bytes of non-ASCII
// characters) and digits of words.

#include <cctype>

namespace SqlCharacters {

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

inline bool IsLetter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return std::isalpha(byte) != 0 || c == '_' || byte >= 0x80;
}

inline bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

inline char Lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

}  // namespace SqlCharacters
