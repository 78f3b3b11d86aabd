#pragma once
// How the SQL lexers the scheduler follows class a character of code: blanks
// between tokens, and the letters (with _ and the bytes of non-ASCII
// characters) and digits of words.

namespace SqlCharacters {

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// ASCII letters whatever the process's locale, which a driver may change.
inline bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace SqlCharacters
