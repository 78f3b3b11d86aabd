/*
 * Decodes and encodes UTF-8 one code point at a time. Decode does the checking: the lead byte
 * fixes the length and the range of the second byte, and the position it leaves behind lets
 * IsValid and Repaired walk a text without further bookkeeping. Append does no checking and relies
 * on being given a scalar value.
 */
#include "common/Utf8Codec.h"

namespace Quorix::Utf8Codec {

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t CharacterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text)
        if (!IsContinuation(static_cast<unsigned char>(c)))
            ++count;
    return count;
}

std::optional<char32_t> Decode(std::string_view text, std::size_t& pos)
{
    // Requires pos to be inside the text; the callers' loop conditions ensure it.
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length;
    char32_t value;
    // Allowed range of the second byte, which rules out overlong forms,
    // surrogates and values above U+10FFFF in one test.
    unsigned char low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        // A second byte below 0xA0 would encode a value under U+0800, which fits in two bytes.
        if (lead == 0xE0)
            low = 0xA0;
        // After 0xED, second bytes from 0xA0 up would encode U+D800 to U+DFFF.
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        // 0xF4 0x8F begins the last valid block, which ends at U+10FFFF.
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        // A stray continuation byte or an impossible lead byte is skipped alone.
        ++pos;
        return std::nullopt;
    }
    std::size_t next = pos + 1;
    for (std::size_t i = 1; i < length; ++i, ++next) {
        if (next >= text.size()) {
            pos = next;
            return std::nullopt;
        }
        const auto byte = static_cast<unsigned char>(text[next]);
        const bool inRange = i == 1 ? (byte >= low && byte <= high) : IsContinuation(byte);
        if (!inRange) {
            // Stops at the offending byte without consuming it: 0xE2 0x41 fails once, and the next
            // call returns 'A'.
            pos = next;
            return std::nullopt;
        }
        // Each byte adds six bits: 0xE2 0x82 0xAC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    pos = next;
    return value;
}

void Append(std::string& out, char32_t scalar)
{
    if (scalar < 0x80) {
        out += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
        out += static_cast<char>(0xC0 | (scalar >> 6));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        out += static_cast<char>(0xE0 | (scalar >> 12));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (scalar >> 18));
        out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    }
}

bool IsValid(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();) {
        // Runs of ASCII, most of most texts, without decoding.
        if (static_cast<unsigned char>(text[pos]) < 0x80)
            ++pos;
        else if (!Decode(text, pos))
            return false;
    }
    return true;
}

std::string Repaired(std::string_view text)
{
    std::string out;
    // Leaves room for one invalid byte growing into the three bytes of U+FFFD; more of them make
    // the string grow.
    out.reserve(text.size() + 2);
    for (std::size_t pos = 0; pos < text.size();)
        Append(out, Decode(text, pos).value_or(ReplacementCharacter));
    return out;
}

}  // namespace Quorix::Utf8Codec
