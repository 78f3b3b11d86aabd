#include "common/SqlVariableUses.h"

#include "common/SqlCharacters.h"
#include "common/SqlTextReader.h"

SqlVariableUses::SqlVariableUses(StatementDatabase database, bool body, std::string_view text)
{
    SqlTextReader reader(std::move(database));
    reader.ReadAsBody(body);
    reader.TellVariableUses(this);
    reader.ReadText(text);
    reader.EndText();
    Propagate();
}

unsigned SqlVariableUses::Shells(unsigned shell)
{
    return ((shell & SqlTextRunners::Sh) != 0 ? unsigned {Sh} : 0U) |
        ((shell & SqlTextRunners::Cmd) != 0 ? unsigned {Cmd} : 0U);
}

unsigned SqlVariableUses::Through(unsigned takes, SqlCodeTexts::Use use, unsigned shell)
{
    const bool runs = (takes & (Run | Joined)) != 0;
    const unsigned shells = takes & (Sh | Cmd);
    // Where the text run hands its text to a shell, whatever goes into it
    // reaches the shell, quoted for SQL or not.
    const unsigned reached = runs ? Shells(shell) : 0U;
    switch (use) {
    case SqlCodeTexts::Use::Whole: return takes;
    case SqlCodeTexts::Use::Joined: return (runs ? Joined | (takes & Elsewhere) : 0U) | shells | reached;
    case SqlCodeTexts::Use::Quoted: return shells | reached;
    case SqlCodeTexts::Use::Shell: return Shells(shell);
    }
    return Nothing;
}

void SqlVariableUses::Taken(const std::string& word, SqlCodeTexts::Use use, unsigned shell, bool elsewhere)
{
    const unsigned takes = Through(Run | (elsewhere ? unsigned {Elsewhere} : 0U), use, shell);
    if (takes != Nothing)
        takes_[word] |= takes;
}

void SqlVariableUses::Assigned(const std::string& target, const std::string& word, SqlCodeTexts::Use use,
                               unsigned shell)
{
    edges_.push_back({target, word, use, shell});
}

void SqlVariableUses::Assigns(const std::string& target, std::size_t statement)
{
    assigns_[statement].push_back(target);
}

void SqlVariableUses::Declared(const std::string& variable, bool national)
{
    national_[variable] = national;
}

void SqlVariableUses::StatementShells(std::size_t statement, unsigned shell)
{
    if (shell != SqlTextRunners::NoShell)
        statementShells_[statement] = shell;
}

// A variable assigned to one that a text takes is taken by the same text,
// through as many assignments as the block makes.
void SqlVariableUses::Propagate()
{
    for (bool changed = !takes_.empty(); changed;) {
        changed = false;
        for (const Edge& edge : edges_) {
            const auto target = takes_.find(edge.target);
            if (target == takes_.end())
                continue;
            const unsigned takes = Through(target->second, edge.use, edge.shell);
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

unsigned SqlVariableUses::OfStatement(std::size_t statement) const
{
    const auto found = assigns_.find(statement);
    if (found == assigns_.end())
        return Nothing;
    const unsigned takes = Of(found->second);
    const auto shells = statementShells_.find(statement);
    return takes | ((takes & (Run | Joined)) != 0 && shells != statementShells_.end() ? Shells(shells->second) : 0);
}

bool SqlVariableUses::National(const std::string& variable) const
{
    const auto found = national_.find(variable);
    return found != national_.end() && found->second;
}

std::string SqlVariableUses::NeutralText(std::string_view text, std::span<const LaterToken> tokens, bool unlisted)
{
    const auto neutral = [unlisted](std::string_view part) {
        std::string written;
        for (std::size_t at = 0; at < part.size();) {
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
