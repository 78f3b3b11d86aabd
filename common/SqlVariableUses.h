#pragma once
// What a block does with its variables, as far as the scheduler follows it,
// so that a literal assigned to a variable is judged by what takes the
// variable: the block runs it as a text (EXECUTE s, EXEC(@s), EXEC
// sp_executesql @s, PREPARE st FROM s ...), joins it as it stands into a
// text it runs (|| v, + @v, format()'s %s, any other function), or hands it
// to a shell (xp_cmdshell @c, a quoting function's result in a command
// COPY ... PROGRAM runs). A variable assigned whole to one that is run is
// run too, one joined into it joined, and so on. Where the block quotes a
// variable with the database's function (quote_literal(v), format()'s %L,
// QUOTENAME(@v)), binds it (USING v, sp_executesql's parameters) or uses it
// in a statement of its own, its value is data. The text is read once,
// from its start to its end, by a reader of its own (SqlTextReader), which
// numbers its statements as the reader of the text being written does.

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
        Joined = 2,  // joined as it stands into a text run
        Sh = 4,  // POSIX sh
        Cmd = 8,  // cmd.exe
        Elsewhere = 16,  // run on another server, perhaps of another kind
    };

    // body: the text is a body, whose EXECUTE runs any expression.
    SqlVariableUses(StatementDatabase database, bool body, std::string_view text);
    ~SqlVariableUses() = default;

    // What takes the values of these variables, together.
    unsigned Of(const std::vector<std::string>& variables) const;
    // What takes the values that the statement numbered `statement`
    // assigns; where it is run, the shells the statement's texts hand
    // theirs to take them too.
    unsigned OfStatement(std::size_t statement) const;
    // The variable is declared in the text with a type that holds Unicode.
    bool National(const std::string& variable) const;

    // The shells of a SqlTextRunners::Shell as Takes.
    static unsigned Shells(unsigned shell);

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
        SqlCodeTexts::Use use;
        unsigned shell;
    };

    void Taken(const std::string& word, SqlCodeTexts::Use use, unsigned shell, bool elsewhere) override;
    void Assigned(const std::string& target, const std::string& word, SqlCodeTexts::Use use, unsigned shell) override;
    void Assigns(const std::string& target, std::size_t statement) override;
    void Declared(const std::string& variable, bool national) override;
    void StatementShells(std::size_t statement, unsigned shell) override;
    // What takes the word where a text that `takes` takes is built with it.
    static unsigned Through(unsigned takes, SqlCodeTexts::Use use, unsigned shell);
    void Propagate();

    std::map<std::string, unsigned> takes_;
    std::vector<Edge> edges_;
    std::map<std::size_t, std::vector<std::string>> assigns_;
    std::map<std::size_t, unsigned> statementShells_;
    std::map<std::string, bool> national_;
};
