#pragma once
// Tidying of paths and texts that other texts are appended to.

#include <string>

// With `trim`, first removes leading and trailing white space; then appends
// `c` unless the text is empty or already ends with it.
void EnsureTrailingChar(std::string& text, char c, bool trim);

// A trimmed copy ending in "\" or "/": when neither ends it, "\" is added to
// a path holding ":" or "\" anywhere, "/" to any other. Empty stays empty.
std::string EnsureTrailingPathSeparator(const std::string& path);

// The folder a path field names before its first parameter token ("$P"): the
// whole trimmed path where it holds none, else its text up to the last "/"
// or "\" before the token (empty where none stands before it).
std::string FolderBeforeToken(const std::string& path);
