#pragma once
// Conversions to and from UTF-16 (ODBC wide buffers, bridge frames). They
// never fail: input that is not valid in its encoding (unpaired surrogates,
// malformed UTF-8, a trailing odd byte, values above U+10FFFF) converts with
// U+FFFD in place of each invalid part, and nothing is read past the end.

#include <cstddef>
#include <string>
#include <string_view>

std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// The same appended to `out`, whose space is kept.
void AppendUtf16AsUtf8(std::u16string_view text, std::string& out);

// UTF-16 text from a raw buffer of byteCount bytes in the machine's byte
// order; an odd last byte becomes U+FFFD.
std::u16string Utf16FromBytes(const void* data, std::size_t byteCount);
