#pragma once
// Settings held together in one attribute or option text. Each entry is a
// flag "key;", a number "key=123;" or a length-prefixed string
// "key=5;value" whose value may itself hold ";" and "=". Searches are plain,
// case-sensitive and take the first occurrence.

#include <cstdint>
#include <string>
#include <string_view>

struct AttributeValueLocation {
    int32_t start = -1;  // index of the key's first character
    int32_t valueStart = -1;  // index of the value's first character
    int32_t valueLength = 0;
    int32_t end = -1;  // just past the separator that follows the value
    bool found() const { return start >= 0; }
    friend bool operator==(const AttributeValueLocation&, const AttributeValueLocation&) = default;
};

// The leading decimal number the way the C library reads one: blanks
// skipped, an optional sign, digits up to the first other character; no
// digits give 0. Values beyond 32 bits are clamped.
int32_t LeadingInteger(std::string_view text);

bool HasAttributeFlag(std::string_view text, std::string_view key);
bool HasAttributeValue(std::string_view text, std::string_view key);

// The number between "key=" and the next ";"; the default when either is
// missing (letters there give 0, not the default).
int32_t GetAttributeInt(std::string_view text, std::string_view key, int32_t defaultValue);

// Where the length-prefixed string of the key lies; a length that is not a
// positive number counts as not found.
AttributeValueLocation FindAttributeValue(std::string_view text, std::string_view key);

// The located value (cut short when the text ends first), or the default.
std::string GetAttributeString(std::string_view text, std::string_view key, std::string_view defaultValue);
