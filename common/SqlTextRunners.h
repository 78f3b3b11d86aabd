#pragma once
// Tells whether a text (a block of statements, or a body the server runs)
// runs texts as code anywhere in it: EXEC(...), EXECUTE IMMEDIATE,
// sp_executesql, PREPARE ... FROM, dblink, OPENQUERY, DBMS_SQL ..., and in
// a body EXECUTE with any operand. A literal of such a text may be run
// again by it, through a variable or an expression the scheduler cannot
// follow, so that quotes written for its own depth no longer hold. It tells
// apart what runs a text as a shell's command (xp_cmdshell, DBMS_SCHEDULER's
// and SQL Server Agent's jobs). The words are read wherever they stand, in quoted texts and
// comments too: a misreading can only find more.

#include <cstddef>
#include <string_view>

class SqlTextRunners {
public:
    struct Runs {
        bool text = false;
        bool shell = false;
    };

    // executeRunsAny: EXECUTE followed by any word runs a text (PL/pgSQL),
    // not a prepared statement.
    explicit SqlTextRunners(bool executeRunsAny) : executeRunsAny_(executeRunsAny) { }

    void Read(std::string_view text);
    void Read(char c) { Step(c); }
    // The text read ends: its last word is read.
    void End() { Step('\n'); }
    Runs Found() const { return found_; }

private:
    void Step(char c);
    void Word();

    bool executeRunsAny_;
    char word_[32] = {};  // lower case
    std::size_t length_ = 0;
    // The two words before: PREPARE s FROM, OPEN c FOR.
    enum class Last { Other, Prepare, Open } last_ = Last::Other, beforeLast_ = Last::Other;
    // The last word was EXEC or EXECUTE, with only blanks and comments
    // since; OPEN c FOR, with the same.
    bool afterExecute_ = false;
    bool afterOpenFor_ = false;
    enum class Comment { None, Line, Block } comment_ = Comment::None;
    char prev_ = '\0';
    Runs found_;
};
