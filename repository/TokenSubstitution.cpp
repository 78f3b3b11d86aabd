#include "repository/TokenSubstitution.h"

#include <array>

namespace {

// tokenStart + name + "$" whose name the lookup finds: the token's length
// and its name (nothing when none stands at the start of `at`).
template <typename Lookup> TokenFinder NamedToken(std::string tokenStart, Lookup lookup)
{
    const std::size_t startLength = tokenStart.size();
    return {.start = std::move(tokenStart),
            .find = [startLength, lookup = std::move(lookup)](std::string_view at) -> std::optional<FoundToken> {
                const std::size_t end = at.find('$', startLength);
                if (end == std::string_view::npos || end == startLength)
                    return std::nullopt;
                return lookup(std::string(at.substr(startLength, end - startLength)), end + 1);
            }};
}

}  // namespace

TokenFinder DelimitedToken(std::string tokenStart, TokenValueLookup lookup, bool asParameter)
{
    return NamedToken(
        std::move(tokenStart),
        [lookup = std::move(lookup), asParameter](const std::string& name,
                                                  std::size_t length) -> std::optional<FoundToken> {
            int32_t found = 0;
            std::string value = lookup(name, found);
            if (!found)
                return std::nullopt;
            return FoundToken {length, std::move(value), asParameter ? std::optional(name) : std::nullopt};
        });
}

TokenFinder ParameterToken(std::string tokenStart, ParameterValueLookup lookup)
{
    return NamedToken(
        std::move(tokenStart),
        [lookup = std::move(lookup)](const std::string& name, std::size_t length) -> std::optional<FoundToken> {
            int32_t found = 0;
            ValueOrigin origin = ValueOrigin::Outside;
            std::string value = lookup(name, found, origin);
            if (!found)
                return std::nullopt;
            return FoundToken {length, std::move(value), name, origin};
        });
}

std::vector<TextPart> FindTokens(std::string_view text, const std::vector<TokenFinder>& finders)
{
    std::vector<TextPart> parts;
    std::size_t plainStart = 0;
    const auto keepPlain = [&](std::size_t end) {
        if (end > plainStart) {
            const std::string plain(text.substr(plainStart, end - plainStart));
            parts.push_back({plain, plain, std::nullopt});
        }
    };
    // Ordinary text is passed over by its bytes; only where a token can
    // start are the finders asked.
    std::array<bool, 256> canStart {};
    for (const TokenFinder& finder : finders)
        canStart[static_cast<unsigned char>(finder.start.front())] = true;
    std::size_t at = 0;
    while (at < text.size()) {
        if (!canStart[static_cast<unsigned char>(text[at])]) {
            ++at;
            continue;
        }
        const std::string_view rest = text.substr(at);
        std::optional<FoundToken> token;
        for (const TokenFinder& finder : finders) {
            if (!rest.starts_with(finder.start))
                continue;
            token =
                finder.find ? finder.find(rest) : FoundToken {finder.start.size(), finder.replacement, std::nullopt};
            if (token)
                break;
        }
        if (!token) {
            ++at;
            continue;
        }
        keepPlain(at);
        parts.push_back({std::move(token->replacement), std::string(text.substr(at, token->length)),
                         std::move(token->parameter), token->origin});
        at += token->length;
        plainStart = at;
    }
    keepPlain(text.size());
    return parts;
}

std::string WriteParts(const std::vector<TextPart>& parts, SubstitutedValueContext* context)
{
    SubstitutedText written(context);
    for (const TextPart& part : parts) {
        if (part.parameter)
            written.AddValue(part.text, *part.parameter, part.original, part.origin);
        else if (part.text != part.original)
            written.AddReplacedToken(part.text, part.original);
        else
            written.AddText(part.text);
    }
    return written.Finish();
}

std::string OriginalText(const std::vector<TextPart>& parts)
{
    std::string original;
    for (const TextPart& part : parts)
        original += part.original;
    return original;
}

std::string SubstituteTokens(const std::string& text, const std::string& tokenStart, const TokenValueLookup& lookup,
                             SubstitutedValueContext* context)
{
    return WriteParts(FindTokens(text, {DelimitedToken(tokenStart, lookup, true)}), context);
}
