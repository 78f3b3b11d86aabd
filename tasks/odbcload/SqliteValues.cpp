#include "tasks/odbcload/SqliteValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

// SQLite writes a REAL's text with 15 significant digits: that many decide
// where the exponent form begins.
constexpr int SqliteDigits = 15;

std::optional<unsigned> HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return static_cast<unsigned>((c | 0x20) - 'a' + 10);
    return std::nullopt;
}

char* AppendUtf8(unsigned long codePoint, char* out)
{
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | codePoint >> 6);
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<char>(0xE0 | codePoint >> 12);
        *out++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | codePoint >> 18);
        *out++ = static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

// The four hex digits of a \u escape at `at`.
std::optional<unsigned long> Utf16Unit(std::string_view text, std::size_t at)
{
    if (at + 4 > text.size())
        return std::nullopt;
    unsigned long unit = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const auto digit = HexDigit(text[i]);
        if (!digit)
            return std::nullopt;
        unit = unit << 4 | *digit;
    }
    return unit;
}

// The JSON string's text (its escapes read) at `out`, which may be where
// the string starts: nothing is written ahead of what is read. Its end, or
// nothing where it is no JSON string.
std::optional<char*> JsonStringText(std::string_view json, char* out)
{
    if (json.size() < 2 || json.front() != '"' || json.back() != '"')
        return std::nullopt;
    const std::string_view text = json.substr(1, json.size() - 2);
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at++];
        if (c != '\\') {
            *out++ = c;
            continue;
        }
        if (at == text.size())
            return std::nullopt;
        const char escaped = text[at++];
        switch (escaped) {
        case '"':
        case '\\':
        case '/': *out++ = escaped; break;
        case 'b': *out++ = '\b'; break;
        case 'f': *out++ = '\f'; break;
        case 'n': *out++ = '\n'; break;
        case 'r': *out++ = '\r'; break;
        case 't': *out++ = '\t'; break;
        case 'u': {
            auto unit = Utf16Unit(text, at);
            at += 4;
            if (unit && *unit >= 0xD800 && *unit < 0xDC00) {
                // A surrogate pair: "\uD83D\uDE00".
                const auto low = at + 1 < text.size() && text[at] == '\\' && text[at + 1] == 'u'
                    ? Utf16Unit(text, at + 2)
                    : std::nullopt;
                if (!low || *low < 0xDC00 || *low >= 0xE000)
                    return std::nullopt;
                unit = 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
                at += 6;
            } else if (unit && *unit >= 0xDC00 && *unit < 0xE000) {
                return std::nullopt;
            }
            if (!unit)
                return std::nullopt;
            out = AppendUtf8(*unit, out);
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

// The bytes of the hex digits at `out`, which may be where the digits
// start; their count, or nothing where they are no bytes.
std::optional<std::size_t> HexBytes(std::string_view digits, char* out)
{
    if (digits.size() % 2 != 0)
        return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const auto high = HexDigit(digits[i]);
        const auto low = HexDigit(digits[i + 1]);
        if (!high || !low)
            return std::nullopt;
        out[i / 2] = static_cast<char>(*high << 4 | *low);
    }
    return digits.size() / 2;
}

// A REAL of a window, from the integer that tells its window and its
// scaled value.
std::optional<double> ScaledReal(std::string_view digits)
{
    std::int64_t written = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), written);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // Each window's integers lie within half a window's span of its start.
    constexpr std::int64_t half = std::int64_t {1} << (SqliteRealWindowShift - 1);
    constexpr std::int64_t past = (std::int64_t {SqliteRealWindows} << SqliteRealWindowShift) - half;
    if (written < -half || written >= past)
        return std::nullopt;
    const std::int64_t window = (written + half) >> SqliteRealWindowShift;
    const std::int64_t scaled = written - (window << SqliteRealWindowShift);
    const int low = SqliteRealWindowLow + SqliteRealWindowOrders * static_cast<int>(window);
    return std::ldexp(static_cast<double>(scaled), low - 52);
}

// SQLite's text of a REAL; an infinity (or what lies beyond the doubles)
// as it is.
std::optional<double> RealOfText(std::string_view sqliteText, bool& asItIs)
{
    double value = 0;
    const auto [end, error] = std::from_chars(sqliteText.data(), sqliteText.data() + sqliteText.size(), value);
    if (end != sqliteText.data() + sqliteText.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        return std::nullopt;
    asItIs = error != std::errc() || !std::isfinite(value);
    return value;
}

}  // namespace

SqliteValue DecodeSqliteValue(std::string& buffer, std::size_t& length, bool ofReals)
{
    char* const value = buffer.data();
    const bool marked = length > 0 && value[0] == SqliteEncodedMark;
    if (!marked && !ofReals)
        return SqliteValue::AsRead;
    if (marked && length < 2)
        return SqliteValue::Malformed;
    const char form = marked ? value[1] : '\0';
    const std::string_view payload = marked ? std::string_view(value + 2, length - 2) : std::string_view(value, length);
    std::optional<double> real;
    bool asItIs = false;
    if (!marked)
        real = ScaledReal(payload);
    else if (form == 'r')
        real = RealOfText(payload, asItIs);
    if (real && !asItIs) {
        // The digits may be longer than what was read: the buffer grows (a
        // bound column's never needs to).
        char text[32];
        length = SqliteRealText(*real, text);
        if (buffer.size() < length)
            buffer.resize(length);
        std::memcpy(buffer.data(), text, length);
        return SqliteValue::Text;
    }
    if (real || form == 'v') {
        std::memmove(value, payload.data(), payload.size());
        length = payload.size();
        return real ? SqliteValue::Text : SqliteValue::AsRead;
    }
    if (form == 'x') {
        if (const auto bytes = HexBytes(payload, value)) {
            length = *bytes;
            return SqliteValue::Bytes;
        }
    } else if (form == 'j') {
        if (const auto end = JsonStringText(payload, value)) {
            length = static_cast<std::size_t>(*end - value);
            return SqliteValue::Text;
        }
    }
    return SqliteValue::Malformed;
}

std::size_t SqliteRealText(double value, char* out)
{
    // The shortest digits that read back as the value: "-d.ddde-XX".
    char shortest[32];
    const char* const end =
        std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific).ptr;
    const char* at = shortest;
    char* written = out;
    if (*at == '-')
        *written++ = *at++;
    const char* const exponentAt = std::find(at, end, 'e');
    char digits[20];
    int count = 0;
    for (const char* c = at; c < exponentAt; ++c)
        if (*c != '.')
            digits[count++] = *c;
    int exponent = 0;
    std::from_chars(exponentAt + (exponentAt[1] == '+' ? 2 : 1), end, exponent);

    const auto appendDigits = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            *written++ = i < count ? digits[i] : '0';
    };
    if (exponent < -4 || exponent >= std::max(count, SqliteDigits)) {
        *written++ = digits[0];
        *written++ = '.';
        appendDigits(1, std::max(count, 2));
        *written++ = 'e';
        *written++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude >= 100)
            *written++ = static_cast<char>('0' + magnitude / 100);
        *written++ = static_cast<char>('0' + magnitude / 10 % 10);
        *written++ = static_cast<char>('0' + magnitude % 10);
    } else if (exponent >= 0) {
        appendDigits(0, exponent + 1);
        *written++ = '.';
        appendDigits(exponent + 1, std::max(count, exponent + 2));
    } else {
        *written++ = '0';
        *written++ = '.';
        for (int i = exponent + 1; i < 0; ++i)
            *written++ = '0';
        appendDigits(0, count);
    }
    return static_cast<std::size_t>(written - out);
}
