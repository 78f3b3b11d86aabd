#pragma once
// A name or a text as a message shows it: in double quotes.

#include <string>
#include <string_view>

inline std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}
