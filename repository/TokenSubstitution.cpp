#include "repository/TokenSubstitution.h"

std::string SubstituteTokens(const std::string& text, const std::string& tokenStart, const TokenValueLookup& lookup)
{
    if (text.find(tokenStart) == std::string::npos)
        return text;
    std::string output;
    std::string rest = text;
    size_t start;
    while ((start = rest.find(tokenStart)) != std::string::npos) {
        output += rest.substr(0, start);
        rest.erase(0, start + tokenStart.size());
        const size_t end = rest.find('$');
        if (end == std::string::npos) {
            output += tokenStart;
            break;
        }
        const std::string name = rest.substr(0, end);
        int32_t found = 0;
        const std::string value = name.empty() ? std::string() : lookup(name, found);
        if (found) {
            output += value;
            rest.erase(0, end + 1);
        } else {
            output += tokenStart + name;
            rest.erase(0, end);
        }
    }
    return output + rest;
}

// The parameter-name condition of the dialect: trimmed and any case.
