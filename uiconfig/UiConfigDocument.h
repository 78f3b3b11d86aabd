#pragma once
// Reading UI configuration documents: the wide document text parsed by the
// JSON library (UTF-8 on this platform) without any exception escaping, and
// the small text routines the validators share.

#include <optional>
#include <string>
#include <string_view>

#include <cpprest/json.h>

namespace Quorix::UiConfig {

// The parsed document; nothing when the text is not JSON (an empty text
// included), holds a character that is no Unicode scalar value, or parses to
// null.
//
// The JSON library keeps every member of a parsed object, repeated keys
// included, sorted by key: a repeated key is seen as two neighbouring
// members, and a look-up by key finds only one of them. Every object whose
// members are read after validation goes through CheckJsonFields, which
// refuses repeated keys.
std::optional<web::json::value> ParseUiConfigDocument(const std::wstring& text);

// Wide text of a UTF-8 text from the document; a malformed sequence becomes
// U+FFFD instead of failing.
std::wstring WideText(std::string_view utf8);

// A copy with the ASCII letters A to Z lower-cased; every other character
// as it is.
std::string LowerAscii(std::string_view text);

}  // namespace Quorix::UiConfig
