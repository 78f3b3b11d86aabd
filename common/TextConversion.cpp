/*
 * Converts one code point at a time through the shared codec and throws at the first invalid one,
 * so a caller never receives partly converted text.
 */
#include "common/TextConversion.h"

#include <stdexcept>

#include "common/Utf8Codec.h"

namespace {

[[noreturn]] void ThrowBadConversion()
{
    throw std::range_error("bad conversion");
}

}  // namespace

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    // A lower bound only, as non-ASCII characters take two to four bytes.
    out.reserve(text.size());
    for (const wchar_t c : text) {
        const auto scalar = static_cast<char32_t>(c);
        if (!Quorix::Utf8Codec::IsScalarValue(scalar))
            ThrowBadConversion();
        Quorix::Utf8Codec::Append(out, scalar);
    }
    return out;
}

std::wstring FromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // Decode moves pos forward itself, which is why the loop header has no increment.
        const auto scalar = Quorix::Utf8Codec::Decode(text, pos);
        if (!scalar)
            ThrowBadConversion();
        out += static_cast<wchar_t>(*scalar);
    }
    return out;
}

std::wstring ToUpper(std::wstring_view text, const std::locale& locale)
{
    std::wstring out(text);
    std::use_facet<std::ctype<wchar_t>>(locale).toupper(out.data(), out.data() + out.size());
    return out;
}
