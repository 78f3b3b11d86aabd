#pragma once
// Tells whether a text may run texts as code or hand one to a shell, where a
// value from outside is one plain word: EXEC or EXECUTE before a text or any
// name (a procedure the scheduler cannot resolve may be a synonym of
// xp_cmdshell), sp_executesql, sp_send_dbmail, sp_execute_remote, PREPARE ...
// FROM, OPEN c FOR a text, dblink, OPENQUERY, pg_background, DBMS_SQL,
// DBMS_HS_PASSTHROUGH, pg_cron ...; COPY ... PROGRAM, a web table's EXECUTE,
// xp_cmdshell, DBMS_SCHEDULER, the settings whose value runs as a command
// (archive_command ...) and Hive's TRANSFORM and USING '...' for a shell. The
// words are read wherever they stand, in quoted texts and comments too: a
// misreading can only find more. It is asked too whether the texts of an
// expression a statement runs hand a text to a shell, and whether a block
// needs its variables followed at all.

#include "common/SqlCharacters.h"

#include <cstddef>
#include <string_view>

class SqlTextRunners {
public:
    // The shells a text may reach: POSIX sh (COPY ... PROGRAM, a web table,
    // an external script, DBMS_SCHEDULER's executables, whose server may be
    // of any kind) and Windows' cmd.exe (xp_cmdshell, sp_OAMethod's Run, SQL
    // Server Agent's steps).
    enum Shell : unsigned { NoShell = 0, Sh = 1, Cmd = 2 };
    struct Runs {
        bool text = false;
        unsigned shell = NoShell;
    };

    // executeRunsAny: EXECUTE followed by any word runs a text (PL/pgSQL),
    // not a prepared statement.
    explicit SqlTextRunners(bool executeRunsAny) : executeRunsAny_(executeRunsAny) { }

    void Read(std::string_view text);
    void Read(char c) { Step(c); }
    // The text read ends: its last word is read.
    void End() { Step('\n'); }
    Runs Found() const { return found_; }

    // What a whole text may run, read as a statement's own text, where
    // EXEC or EXECUTE before any name may run a text: a procedure that
    // the scheduler cannot resolve (a synonym of xp_cmdshell) may.
    static Runs InText(std::string_view text);

private:
    void Step(char c);
    void Word();

    bool executeRunsAny_;
    char word_[32] = {};  // lower case
    std::size_t length_ = 0;
    // The two words before: PREPARE s FROM, OPEN c FOR, TO PROGRAM, EXTERNAL
    // WEB.
    enum class Last { Other, Prepare, Open, ToOrFrom, External } last_ = Last::Other, beforeLast_ = Last::Other;
    // The words that tell what the words after them are.
    static Last LastOf(std::string_view word)
    {
        static constexpr SqlCharacters::WordSet Words = {"to", "from", "open", "prepare", "external"};
        if (!Words.MayHold(word))
            return Last::Other;
        switch (word.size()) {
        case 2: return word == "to" ? Last::ToOrFrom : Last::Other;
        case 4: return word == "from" ? Last::ToOrFrom : word == "open" ? Last::Open : Last::Other;
        case 7: return word == "prepare" ? Last::Prepare : Last::Other;
        case 8: return word == "external" ? Last::External : Last::Other;
        default: return Last::Other;
        }
    }
    // The last word was EXEC or EXECUTE, with only blanks and comments
    // since; OPEN c FOR, with the same.
    bool afterExecute_ = false;
    bool afterOpenFor_ = false;
    bool afterUsing_ = false;
    enum class Comment { None, Line, Block } comment_ = Comment::None;
    char prev_ = '\0';
    Runs found_;
};
