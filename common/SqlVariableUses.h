#pragma once
// Which variables a block runs as a whole text (EXECUTE s, EXEC(@s), EXEC
// sp_executesql @s, PREPARE st FROM s ...), and whether on another server,
// so that a literal assigned to such a variable is read as the text run, at
// its depth. A variable assigned whole to one that is run is run too, and so
// on. The text is read once, from its start to its end, by a reader of its
// own (SqlTextReader).

#include "common/SqlCodeTexts.h"
#include "common/StatementDatabase.h"
#include "common/SubstitutedValue.h"

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SqlVariableUses final : private SqlCodeTexts::VariableUses {
public:
    enum Takes : unsigned {
        Nothing = 0,
        Run = 1,  // run as a whole text
        Elsewhere = 2,  // run on another server, perhaps of another kind
    };

    // body: the text is a body, whose EXECUTE runs any expression.
    SqlVariableUses(StatementDatabase database, bool body, std::string_view text);
    ~SqlVariableUses() = default;

    // What takes the values of these variables, together.
    unsigned Of(const std::vector<std::string>& variables) const;

    // A text with each token as a neutral word (a reference token as the
    // text that replaces it): the text as the block's own, to read its
    // variables from. Where `unlisted`, tokens not listed stand in it as
    // $P...$ (a text run as code read again lists only those near a token).
    static std::string NeutralText(std::string_view text, std::span<const LaterToken> tokens, bool unlisted);
    // The later tokens of the text, their positions counted in it.
    static std::vector<LaterToken> TokensOf(const FollowingText& following);

private:
    struct Edge {
        std::string target;
        std::string word;
    };

    void Taken(const std::string& word, SqlCodeTexts::Use use, unsigned shell, bool elsewhere) override;
    void Assigned(const std::string& target, const std::string& word, SqlCodeTexts::Use use, unsigned shell) override;
    void Propagate();

    std::map<std::string, unsigned> takes_;
    std::vector<Edge> edges_;
};
