#pragma once
// Fixed-width string entries of option texts: the key, then exactly `width`
// characters holding the value's length in decimal, one separator, then the
// value.

#include <string>
#include <string_view>

// Whether the key occurs in the text.
bool HasOption(std::string_view text, std::string_view key);

// Sets `field` to the entry's value when the key occurs and its length is
// greater than 0 (the value cut short when the text ends first); otherwise
// leaves `field` as it was. Returns whether the field was set.
bool ReadFixedWidthOption(std::string_view text, std::string_view key, std::size_t width, std::string& field);
