#include "repository/TokenSubstitution.h"

#include "common/SubstitutedValue.h"

std::string SubstituteTokens(const std::string& text, const std::string& tokenStart, const TokenValueLookup& lookup,
                             SubstitutedValueContext* context)
{
    if (text.find(tokenStart) == std::string::npos) {
        if (context != nullptr)
            context->Read(text);
        return text;
    }
    std::string output;
    std::string rest = text;
    // The text as it stands goes through the context before each value.
    auto keep = [&](const std::string& part) {
        if (context != nullptr)
            context->Read(part);
        output += part;
    };
    size_t start;
    while ((start = rest.find(tokenStart)) != std::string::npos) {
        keep(rest.substr(0, start));
        rest.erase(0, start + tokenStart.size());
        const size_t end = rest.find('$');
        if (end == std::string::npos) {
            keep(tokenStart);
            break;
        }
        const std::string name = rest.substr(0, end);
        int32_t found = 0;
        const std::string value = name.empty() ? std::string() : lookup(name, found);
        if (found) {
            rest.erase(0, end + 1);
            output += context != nullptr ? context->Write(value, name, rest) : value;
        } else {
            keep(tokenStart + name);
            rest.erase(0, end);
        }
    }
    keep(rest);
    return output;
}
