#pragma once
// A template with "@V@" where the token of the value under test stood and
// "@E@" where that of an empty value ("empty_value") stood, substituted
// through a value context as the substitution of scripts and statements does
// it (SubstitutedText).

#include "common/SubstitutedValue.h"

#include <algorithm>
#include <string>
#include <string_view>

inline std::string SubstituteTemplate(SubstitutedValueContext& context, const std::string& text,
                                      const std::string& value, std::string_view name)
{
    SubstitutedText out(&context);
    std::size_t from = 0;
    for (std::size_t at = std::min(text.find("@V@"), text.find("@E@")); at != std::string::npos;
         at = std::min(text.find("@V@", from), text.find("@E@", from))) {
        const bool empty = text.compare(at, 3, "@E@") == 0;
        out.AddText(std::string_view(text).substr(from, at - from));
        out.AddValue(empty ? "" : value, empty ? "empty_value" : name, std::string_view(text).substr(at, 3));
        from = at + 3;
    }
    out.AddText(std::string_view(text).substr(from));
    return out.Finish();
}
