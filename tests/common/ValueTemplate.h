#pragma once
// A template with "@V@" where a parameter's token stood, substituted through
// a value context as the substitution of scripts and statements does it.

#include "common/SubstitutedValue.h"

#include <string>
#include <string_view>

inline std::string SubstituteTemplate(SubstitutedValueContext& context, const std::string& text,
                                      const std::string& value, std::string_view name)
{
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find("@V@"); at != std::string::npos; at = text.find("@V@", from)) {
        context.Read(text.substr(from, at - from));
        out += text.substr(from, at - from) + context.Write(value, name);
        from = at + 3;
    }
    context.Read(text.substr(from));
    return out + text.substr(from);
}
