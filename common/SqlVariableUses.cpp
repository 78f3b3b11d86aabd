/*
 * Works out which variables of an SQL block end up run as code. The constructor reads the text
 * once; meanwhile the reader reports to Taken and Assigned, which fill takes_ and edges_.
 * Propagate then carries the marks along the assignments, so that Of is a plain lookup.
 * NeutralText and TokensOf keep no state.
 */
#include "common/SqlVariableUses.h"

#include "common/SqlCharacters.h"
#include "common/SqlTextReader.h"

SqlVariableUses::SqlVariableUses(StatementDatabase database, bool body, std::string_view text)
{
    SqlTextReader reader(std::move(database));
    reader.ReadAsBody(body);
    // Must precede ReadText, since the reader reports through this object; Propagate comes last
    // because it needs the complete edges.
    reader.TellVariableUses(this);
    reader.ReadText(text);
    reader.EndText();
    Propagate();
}

// Only a word that is the whole text run holds the text.
void SqlVariableUses::Taken(const std::string& word, SqlCodeTexts::Use use, unsigned, bool elsewhere)
{
    if (use == SqlCodeTexts::Use::Whole)
        takes_[word] |= Run | (elsewhere ? unsigned {Elsewhere} : 0U);
}

void SqlVariableUses::Assigned(const std::string& target, const std::string& word, SqlCodeTexts::Use use, unsigned)
{
    if (use == SqlCodeTexts::Use::Whole)
        edges_.push_back({target, word});
}

// A variable assigned to one that a text takes is taken by the same text,
// through as many assignments as the block makes.
void SqlVariableUses::Propagate()
{
    // Repeats because edges stand in text order. With b := c, a := b and EXECUTE a, the first pass
    // marks b and only the second marks c. Bits are only ever added, so cycles end too.
    for (bool changed = !takes_.empty(); changed;) {
        changed = false;
        for (const Edge& edge : edges_) {
            const auto target = takes_.find(edge.target);
            if (target == takes_.end())
                continue;
            const unsigned takes = target->second;
            unsigned& word = takes_[edge.word];
            if ((word | takes) != word) {
                word |= takes;
                changed = true;
            }
        }
    }
}

unsigned SqlVariableUses::Of(const std::vector<std::string>& variables) const
{
    unsigned takes = Nothing;
    for (const std::string& variable : variables)
        if (const auto found = takes_.find(variable); found != takes_.end())
            takes |= found->second;
    return takes;
}

std::string SqlVariableUses::NeutralText(std::string_view text, std::span<const LaterToken> tokens, bool unlisted)
{
    const auto neutral = [unlisted](std::string_view part) {
        std::string written;
        for (std::size_t at = 0; at < part.size();) {
            // "x = $Pday1$" becomes "x = 0", while "$P$", with nothing between, stays as it is.
            if (unlisted && part.substr(at, 2) == "$P") {
                std::size_t end = at + 2;
                while (end < part.size() && (SqlCharacters::IsLetter(part[end]) || SqlCharacters::IsDigit(part[end])))
                    ++end;
                if (end > at + 2 && end < part.size() && part[end] == '$') {
                    written += '0';
                    at = end + 1;
                    continue;
                }
            }
            written += part[at++];
        }
        return written;
    };
    std::string written;
    std::size_t from = 0;
    for (const LaterToken& token : tokens) {
        // Skips a token that overlaps the one before or runs past the text, which keeps each
        // substr in range; tokens must therefore come in ascending order.
        if (token.at < from || token.at + token.length > text.size())
            continue;
        written += neutral(text.substr(from, token.at - from));
        written += token.name.empty() ? std::string(token.value) : std::string("0");
        from = token.at + token.length;
    }
    return written + neutral(text.substr(from));
}

std::vector<LaterToken> SqlVariableUses::TokensOf(const FollowingText& following)
{
    std::vector<LaterToken> tokens;
    for (std::size_t index = 0; index < following.TokenCount(); ++index)
        tokens.push_back(following.Token(index));
    return tokens;
}
