#include "uiconfig/UiConfigDocument.h"

#include <system_error>

#include "common/TextConversion.h"
#include "common/Utf8Codec.h"

namespace Quorix::UiConfig {

std::optional<web::json::value> ParseUiConfigDocument(const std::wstring& text)
{
    std::string utf8;
    try {
        utf8 = ToUtf8(text);
    } catch (const std::range_error&) {
        return std::nullopt;
    }
    std::error_code error;
    web::json::value document = web::json::value::parse(utf8, error);
    if (error || document.is_null())
        return std::nullopt;
    return document;
}

std::wstring WideText(std::string_view utf8)
{
    std::wstring wide;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<char32_t> scalar = Utf8Codec::Decode(utf8, pos);
        wide += static_cast<wchar_t>(scalar.value_or(Utf8Codec::ReplacementCharacter));
    }
    return wide;
}

std::string LowerAscii(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace Quorix::UiConfig
