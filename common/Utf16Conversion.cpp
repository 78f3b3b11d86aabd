/*
 * Converts between UTF-8, UTF-16 and wide text by way of single code points. AppendUtf16 splits a
 * code point into units and ForEachUtf16Scalar joins units back, while the UTF-8 side is left to
 * the codec. Both UTF-8 directions alternate between copying a run of ASCII directly and
 * converting what lies between such runs.
 */
#include "common/Utf16Conversion.h"

#include <algorithm>
#include <cstring>

#include "common/Utf8Codec.h"

using Quorix::Utf8Codec::ReplacementCharacter;

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Expects a scalar value; callers replace anything else with U+FFFD first, as a larger value would
// not fit a surrogate pair.
void AppendUtf16(std::u16string& out, char32_t scalar)
{
    if (scalar < 0x10000) {
        out += static_cast<char16_t>(scalar);
    } else {
        // U+1F600 leaves 0xF600 here; its upper ten bits 0x3D give 0xD83D and its lower ten bits
        // 0x200 give 0xDE00.
        scalar -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (scalar >> 10));
        out += static_cast<char16_t>(0xDC00 + (scalar & 0x3FF));
    }
}

// Calls sink(scalar) for every code point of the UTF-16 text, with U+FFFD for
// each unpaired surrogate.
template <typename Sink> void ForEachUtf16Scalar(std::u16string_view text, Sink sink)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // The bounds test comes before the look at the next unit, so a high surrogate at the end
        // of the text counts as unpaired.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // The inverse of AppendUtf16: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200, which is
            // U+1F600.
            sink(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // Consumes only this unit, so whatever follows an unpaired high surrogate is still
            // converted on its own.
            sink(ReplacementCharacter);
        } else {
            sink(c);
        }
    }
}

}  // namespace

std::u16string WideToUtf16(std::wstring_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        const auto scalar = static_cast<char32_t>(c);
        AppendUtf16(out, Quorix::Utf8Codec::IsScalarValue(scalar) ? scalar : ReplacementCharacter);
    }
    return out;
}

std::wstring Utf16ToWide(std::u16string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    ForEachUtf16Scalar(text, [&out](char32_t scalar) { out += static_cast<wchar_t>(scalar); });
    return out;
}

// Runs of ASCII, most of the text that crosses the ODBC edge, are copied a
// unit at a time; the rest goes through the codec.
std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = pos;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80)
            ++end;
        if (end > pos) {
            const std::size_t at = out.size();
            out.resize(at + (end - pos));
            std::copy(text.begin() + static_cast<std::ptrdiff_t>(pos), text.begin() + static_cast<std::ptrdiff_t>(end),
                      out.begin() + static_cast<std::ptrdiff_t>(at));
            pos = end;
            continue;
        }
        // Decode advances by at least one byte even on malformed input, so the loop always moves
        // on.
        const auto scalar = Quorix::Utf8Codec::Decode(text, pos);
        AppendUtf16(out, scalar.value_or(ReplacementCharacter));
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    AppendUtf16AsUtf8(text, out);
    return out;
}

void AppendUtf16AsUtf8(std::u16string_view text, std::string& out)
{
    // Enough for pure ASCII; other text may make the string grow further.
    out.reserve(out.size() + text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = pos;
        while (end < text.size() && text[end] < 0x80)
            ++end;
        if (end > pos) {
            const std::size_t at = out.size();
            out.resize(at + (end - pos));
            std::transform(
                text.begin() + static_cast<std::ptrdiff_t>(pos), text.begin() + static_cast<std::ptrdiff_t>(end),
                out.begin() + static_cast<std::ptrdiff_t>(at), [](char16_t c) { return static_cast<char>(c); });
            pos = end;
            continue;
        }
        // Takes everything up to the next ASCII unit in one piece. Surrogates are all above 0x80,
        // so a pair is never cut between two pieces.
        end = pos + 1;
        while (end < text.size() && text[end] >= 0x80)
            ++end;
        ForEachUtf16Scalar(text.substr(pos, end - pos),
                           [&out](char32_t scalar) { Quorix::Utf8Codec::Append(out, scalar); });
        pos = end;
    }
}

std::u16string Utf16FromBytes(const void* data, std::size_t byteCount)
{
    std::u16string out(byteCount / 2, u'\0');
    // Skips the copy for fewer than two bytes, so data is not touched then. Copying bytes also
    // means data need not be aligned for char16_t.
    if (!out.empty())
        std::memcpy(out.data(), data, out.size() * sizeof(char16_t));
    // Five bytes, for example, give two units from the buffer and then U+FFFD.
    if (byteCount % 2 != 0)
        out += static_cast<char16_t>(ReplacementCharacter);
    return out;
}
