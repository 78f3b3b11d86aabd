#include "common/AttributeText.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace {

// Index of the text between key + "=" and the next ";" as [begin, end).
struct NumberField {
    std::size_t keyStart;
    std::size_t begin;
    std::size_t end;
};

std::optional<NumberField> FindNumberField(std::string_view text, std::string_view key)
{
    const std::string keyWithEquals = std::string(key) + "=";
    const std::size_t keyStart = text.find(keyWithEquals);
    if (keyStart == std::string_view::npos)
        return std::nullopt;
    const std::size_t begin = keyStart + keyWithEquals.size();
    const std::size_t end = text.find(';', begin);
    if (end == std::string_view::npos)
        return std::nullopt;
    return NumberField {keyStart, begin, end};
}

int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t LeadingInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t {1} << 32);
    }
    return ClampToInt32(negative ? -value : value);
}

bool HasAttributeFlag(std::string_view text, std::string_view key)
{
    return text.find(std::string(key) + ";") != std::string_view::npos;
}

bool HasAttributeValue(std::string_view text, std::string_view key)
{
    return text.find(std::string(key) + "=") != std::string_view::npos;
}

int32_t GetAttributeInt(std::string_view text, std::string_view key, int32_t defaultValue)
{
    const auto field = FindNumberField(text, key);
    if (!field)
        return defaultValue;
    return LeadingInteger(text.substr(field->begin, field->end - field->begin));
}

AttributeValueLocation FindAttributeValue(std::string_view text, std::string_view key)
{
    const auto field = FindNumberField(text, key);
    if (!field)
        return {};
    const int32_t length = LeadingInteger(text.substr(field->begin, field->end - field->begin));
    if (length <= 0)
        return {};
    const auto semicolon = static_cast<int64_t>(field->end);
    return {ClampToInt32(static_cast<int64_t>(field->keyStart)), ClampToInt32(semicolon + 1), length,
            ClampToInt32(semicolon + length + 2)};
}

std::string GetAttributeString(std::string_view text, std::string_view key, std::string_view defaultValue)
{
    const AttributeValueLocation location = FindAttributeValue(text, key);
    if (!location.found())
        return std::string(defaultValue);
    const auto valueStart = static_cast<std::size_t>(location.valueStart);
    if (valueStart >= text.size())
        return {};
    return std::string(text.substr(valueStart, static_cast<std::size_t>(location.valueLength)));
}
