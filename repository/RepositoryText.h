#pragma once

#include <string>
#include <string_view>

// Small text routines of the repository access code.

// Without trailing white space.
std::string TrimRight(std::string_view text);

// ASCII letters upper-cased; other bytes (UTF-8 sequences included) unchanged.
std::string ToUpperAscii(std::string_view text);

// Equal without regard to the case of ASCII letters.
bool EqualsNoCase(std::string_view left, std::string_view right);

// At most maxLength bytes of text, never ending inside a UTF-8 sequence
// (where the text is UTF-8 there).
std::string CutTo(std::string_view text, size_t maxLength);
