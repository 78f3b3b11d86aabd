#pragma once
// A template with "@V@" where the token of the value under test stood and
// "@E@" where that of an empty value ("empty_value") stood, substituted
// through a value context as the substitution of scripts and statements does
// it: the text before each token is read, the value written with the text
// that follows its token.

#include "common/SubstitutedValue.h"

#include <algorithm>
#include <string>
#include <string_view>

inline std::string SubstituteTemplate(SubstitutedValueContext& context, const std::string& text,
                                      const std::string& value, std::string_view name)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = std::min(text.find("@V@"), text.find("@E@")); at != std::string::npos;
         at = std::min(text.find("@V@", from), text.find("@E@", from))) {
        const bool empty = text.compare(at, 3, "@E@") == 0;
        context.Read(text.substr(from, at - from));
        out += text.substr(from, at - from);
        out += context.Write(empty ? "" : value, empty ? "empty_value" : name, std::string_view(text).substr(at + 3));
        from = at + 3;
    }
    context.Read(text.substr(from));
    return out + text.substr(from);
}
