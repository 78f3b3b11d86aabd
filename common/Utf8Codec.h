#pragma once
// Low-level UTF-8 encoding and decoding of single code points, shared by the
// strict and the lenient text conversions.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Quorix::Utf8Codec {

// Decodes the code point at `pos` and advances `pos` past it. On malformed
// input (bad lead byte, missing continuation byte, overlong form, surrogate,
// value above U+10FFFF, sequence cut off by the end) returns nothing and
// advances `pos` past the maximal invalid part, at least one byte, so that a
// lenient caller can substitute one replacement character and go on.
std::optional<char32_t> Decode(std::string_view text, std::size_t& pos);

// True for a Unicode scalar value: at most U+10FFFF and not a surrogate.
constexpr bool IsScalarValue(char32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Appends the UTF-8 form of a scalar value.
void Append(std::string& out, char32_t scalar);

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// The number of characters of a UTF-8 text: its bytes that start one (a
// malformed text's continuation bytes not counted).
std::size_t CharacterCount(std::string_view text);

// True when the whole text is well-formed UTF-8.
bool IsValid(std::string_view text);

// The text with U+FFFD in place of each malformed part (as Decode skips it).
std::string Repaired(std::string_view text);

}  // namespace Quorix::Utf8Codec
