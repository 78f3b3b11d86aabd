/*
 * Looks ahead in the SQL that follows a point the caller has reached, keeping no state between
 * calls. Split separates the rest of an open literal from the code after it; JoinedToMore,
 * RunsElsewhere and LanguageNamed read such code to see whether the text is continued, runs on
 * another server, or is in a named language.
 */
#include "common/SqlCodeTextRest.h"

#include "common/SqlCharacters.h"

#include <algorithm>

using namespace SqlCharacters;

namespace SqlCodeTextRest {

std::pair<std::string, std::string_view> Split(std::string_view following, const std::string& delimiter, bool escapes)
{
    if (delimiter != "'") {
        // Other delimiters, such as $$, have no escapes or doubling, so the first match ends the
        // text.
        const std::size_t end = following.find(delimiter);
        if (end == std::string_view::npos)
            return {std::string(following), {}};
        // The second part is a view into following and is valid only as long as the caller's text.
        return {std::string(following.substr(0, end)), following.substr(end + delimiter.size())};
    }
    std::string rest;
    for (std::size_t at = 0; at < following.size(); ++at) {
        if (escapes && following[at] == '\\' && at + 1 < following.size()) {
            rest += following[++at];
        } else if (following[at] != '\'') {
            rest += following[at];
        } else if (at + 1 < following.size() && following[at + 1] == '\'') {
            // A doubled quote is one quote of the text: it''s' || v gives it's and leaves " || v".
            rest += '\'';
            ++at;
        } else {
            return {rest, following.substr(at + 1)};
        }
    }
    return {rest, {}};
}

bool JoinedToMore(std::string_view after, bool continuesAfterLineEnd)
{
    bool lineEnd = false;
    for (std::size_t at = 0; at < after.size();) {
        if (IsBlank(after[at])) {
            lineEnd = lineEnd || after[at] == '\n' || after[at] == '\r';
            ++at;
        } else if (after.substr(at, 2) == "--") {
            const std::size_t end = after.find('\n', at);
            // Stops on the line end itself, so the next round reads it as a blank and sets
            // lineEnd.
            at = end == std::string_view::npos ? after.size() : end;
        } else if (after.substr(at, 2) == "/*") {
            const std::size_t end = after.find("*/", at + 2);
            at = end == std::string_view::npos ? after.size() : end + 2;
        } else {
            return after[at] == '+' || after.substr(at, 2) == "||" ||
                (after[at] == '\'' && lineEnd && continuesAfterLineEnd);
        }
    }
    return false;
}

bool RunsElsewhere(std::string_view after)
{
    std::size_t at = 0;
    const auto skipBlanks = [&after, &at] {
        while (at < after.size() && IsBlank(after[at]))
            ++at;
    };
    skipBlanks();
    if (at == after.size() || after[at] != ')')
        return false;
    ++at;
    skipBlanks();
    // Needs a character after AT that cannot continue the word: ") at srv" passes, ") attr" does
    // not.
    return after.size() - at > 2 && Lower(after[at]) == 'a' && Lower(after[at + 1]) == 't' &&
        !IsLetter(after[at + 2]) && !IsDigit(after[at + 2]);
}

std::string LanguageNamed(std::string_view after)
{
    bool languageNext = false;
    for (std::size_t at = 0; at < after.size() && after[at] != ';';) {
        const char c = after[at];
        if (IsBlank(c)) {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        // A quoted piece is skipped whole, so a ";" in it does not stop the search. Without a
        // closing quote, min() makes the piece end with the text.
        if (c == '\'' || c == '"')
            end = std::min(after.find(c, end), after.size() - 1) + 1;
        else if (IsLetter(c))
            while (end < after.size() && (IsLetter(after[end]) || IsDigit(after[end])))
                ++end;
        std::string word;
        for (const char w : after.substr(at, end - at))
            if (w != '\'' && w != '"')
                word += Lower(w);
        // The name right after the keyword, quoted or not.
        if (languageNext)
            return IsLetter(c) || c == '\'' || c == '"' ? word : std::string();
        // Only an unquoted word is the keyword; 'language' in quotes is passed over.
        languageNext = IsLetter(c) && word == "language";
        at = end;
    }
    return {};
}

}  // namespace SqlCodeTextRest
