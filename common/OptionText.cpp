/*
 * Finds options in a text by the first occurrence of their key and cuts out values by their stated
 * length.
 */
#include "common/OptionText.h"

#include "common/AttributeText.h"

bool HasOption(std::string_view text, std::string_view key)
{
    return text.find(key) != std::string_view::npos;
}

// With key "Name=" and width 4, "Name=0005,Sales;" gives length 5 and the value "Sales", which
// starts at position 10.
bool ReadFixedWidthOption(std::string_view text, std::string_view key, std::size_t width, std::string& field)
{
    const std::size_t keyStart = text.find(key);
    if (keyStart == std::string_view::npos)
        return false;
    const std::size_t lengthStart = keyStart + key.size();
    const int32_t length = LeadingInteger(text.substr(lengthStart, width));
    if (length <= 0)
        return false;
    const std::size_t valueStart = lengthStart + width + 1;
    // The check keeps substr from throwing when the text ends before the value.
    field = valueStart < text.size() ? std::string(text.substr(valueStart, static_cast<std::size_t>(length))) : "";
    return true;
}
