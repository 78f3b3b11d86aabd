/*
 * Expands delimited tokens in a text, and builds file names from a pattern, a sequence number and
 * a time. The token table is first reduced to one value per name and sorted longest first, then
 * the delimited pieces are collected from the original text and replaced one by one in a copy.
 * ExpandFileNameTokens supplies the date and time table and uses '$' as the delimiter.
 */
#include "common/FileNameTokens.h"

#include <algorithm>
#include <cctype>

#include "common/Format.h"

namespace {

char Lower(char c)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Lowered(std::string text)
{
    std::ranges::transform(text, text.begin(), Lower);
    return text;
}

// Replaces every occurrence of `name`, compared without regard to case.
void ReplaceAllIgnoringCase(std::string& text, const std::string& name, const std::string& value)
{
    if (name.empty())
        return;
    const std::string lowerName = Lowered(name);
    // The lowered copy gets the same replacements as the text, so a position found in one is valid
    // in the other.
    std::string lowerText = Lowered(text);
    for (std::size_t pos = lowerText.find(lowerName); pos != std::string::npos;
         pos = lowerText.find(lowerName, pos + value.size())) {
        text.replace(pos, name.size(), value);
        lowerText.replace(pos, name.size(), Lowered(value));
    }
}

// First value per name (case-blind), longest names first, equal lengths in
// case-blind alphabetical order.
TokenValues OrderedTable(const TokenValues& tokens)
{
    TokenValues table;
    for (const auto& token : tokens) {
        const bool seen =
            std::ranges::any_of(table, [&](const auto& t) { return Lowered(t.first) == Lowered(token.first); });
        if (!seen)
            table.push_back(token);
    }
    // Longest first keeps YY from eating YYYY: for 2024, YYYY gives 2024, whereas YY applied first
    // would give 2424.
    std::ranges::stable_sort(table, [](const auto& a, const auto& b) {
        if (a.first.size() != b.first.size())
            return a.first.size() > b.first.size();
        return Lowered(a.first) < Lowered(b.first);
    });
    return table;
}

std::vector<std::string> FindDelimitedTokens(const std::string& text, char delimiter)
{
    std::vector<std::string> matches;
    std::size_t start = text.find(delimiter);
    while (start != std::string::npos) {
        const std::size_t end = text.find(delimiter, start + 1);
        // A delimiter with no partner opens no token, and the rest of the text stays as it is.
        if (end == std::string::npos)
            break;
        if (end == start + 1) {
            start = end;  // two adjacent delimiters: the second may open a token
            continue;
        }
        matches.push_back(text.substr(start, end - start + 1));
        // The closing delimiter is used up, so in $YYYY$$MM$ the next search starts at the second
        // token's own opening delimiter.
        start = text.find(delimiter, end + 1);
    }
    return matches;
}

}  // namespace

std::string ReplaceDelimitedTokens(const TokenValues& tokens, char delimiter, const std::string& text)
{
    const TokenValues table = OrderedTable(tokens);
    std::string result = text;
    for (const std::string& match : FindDelimitedTokens(text, delimiter)) {
        // A token that occurs twice is also listed twice; once its first occurrence is expanded,
        // the next round finds the second.
        const std::size_t pos = result.find(match);
        if (pos == std::string::npos)
            continue;
        const std::string name = match.substr(1, match.size() - 2);
        std::string expanded = name;
        for (const auto& [tokenName, value] : table)
            ReplaceAllIgnoringCase(expanded, tokenName, value);
        if (expanded != name)
            result.replace(pos, match.size(), expanded);
    }
    return result;
}

std::string ExpandFileNameTokens(const std::string& pattern, int32_t sequence, const std::tm& t)
{
    // tm_year counts from 1900 and tm_mon from 0, hence the additions here and for MM.
    const int year = t.tm_year + 1900;
    const TokenValues tokens = {
        {"YYYY", Format("%04d", year)},    {"YY", Format("%02d", year % 100)},     {"MM", Format("%02d", t.tm_mon + 1)},
        {"DD", Format("%02d", t.tm_mday)}, {"HH", Format("%02d", t.tm_hour)},      {"MI", Format("%02d", t.tm_min)},
        {"SS", Format("%02d", t.tm_sec)},  {"SEQUENCE", std::to_string(sequence)},
    };
    return ReplaceDelimitedTokens(tokens, '$', pattern);
}

std::string ExpandFileNameTokens(const std::string& pattern, int32_t sequence)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return ExpandFileNameTokens(pattern, sequence, local);
}
