/*
 * Converts UTF-8 to wide text by way of UTF-16.
 */
#include "http/Utf8Text.h"

#include "common/Utf16Conversion.h"

namespace Quorix::HttpClient {
std::wstring WideFromUtf8(std::string_view text)
{
    return Utf16ToWide(Utf8ToUtf16(text));
}
}  // namespace Quorix::HttpClient
