#pragma once
// Tokens of the form <start>name$ in repository texts ("$P...$" parameters,
// "$QXL_EXP_...$" extended properties), replaced by the values a lookup
// gives.

#include <cstdint>
#include <functional>
#include <string>

class SubstitutedValueContext;

// The value of a token's name; found is set nonzero when there is one.
using TokenValueLookup = std::function<std::string(const std::string& name, int32_t& found)>;

// Replaces every tokenStart + name + "$" whose name the lookup finds; a
// token whose name is not found, or that has no closing "$", stays. With a
// context, the text is read into it and each value is written as the context
// says (or refused with SubstitutedValueRefused).
std::string SubstituteTokens(const std::string& text, const std::string& tokenStart, const TokenValueLookup& lookup,
                             SubstitutedValueContext* context = nullptr);
