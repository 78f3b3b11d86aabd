#pragma once
// Strict conversions between UTF-8 narrow text and wide text, and
// locale-based upper-casing of wide text. On Linux a wide character holds a
// whole code point, so wide text is UTF-32.

#include <locale>
#include <string>
#include <string_view>

// UTF-8 of the wide text. Throws std::range_error("bad conversion") when a
// character is not a Unicode scalar value (a surrogate, above U+10FFFF).
std::string ToUtf8(std::wstring_view text);

// Wide text of UTF-8 input. Throws std::range_error("bad conversion") for
// malformed UTF-8 (including overlong forms, encoded surrogates and
// sequences cut off by the end).
std::wstring FromUtf8(std::string_view text);

// A copy in which every character went through the locale's wide-character
// upper-case mapping, one by one; the length never changes.
std::wstring ToUpper(std::wstring_view text, const std::locale& locale);
