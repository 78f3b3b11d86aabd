#pragma once
// Follows the code of a statement to tell which of its quoted texts the
// server runs again as code: the body of a DO block, the body of a function
// or procedure created with AS '...' (or a dollar quote), the statement
// given to EXEC(...), sp_executesql (and sp_MSforeachtable), EXECUTE
// IMMEDIATE, PREPARE ... FROM, SysExecSQL(...), DBMS_SQL.PARSE, dblink and
// OPENQUERY, and the command given to DB2's ADMIN_CMD(...). Such a text is
// read at its own depth; texts joined by + or || and nothing else are read
// as the one text they make. Where the statement run is an expression with
// more than texts in it (a value of code joined to a text) or its language
// is not SQL, the text cannot be followed. It tells too which literal is
// the whole argument of the database's own quoting function (and of
// format() where its format string takes it with %I or %L), and which goes
// to a shell (COPY ... PROGRAM).

#include "common/SqlFormatDirectives.h"
#include "common/SqlTextRunners.h"

#include <optional>
#include <string>
#include <string_view>

class SqlCodeTexts {
public:
    enum class Text {
        Data,
        Code,
        Unfollowable,
        // The argument of quote_literal(...), QUOTENAME(...) ...: data at
        // its own depth wherever it stands, if nothing but it stands there.
        QuotingArgument,
        // A value given to the statement run (EXECUTE ... USING '...',
        // sp_executesql's parameters), which the statement, a text read
        // before, reads as data unless it runs texts itself.
        Parameter,
        Shell,
        // The format string of format(): a % in a value would change what
        // it takes.
        FormatString,
    };
    enum class Opening { Literal, Name };

    // The next character of code, outside quoted texts and comments; a
    // character that opens a quoted text is given to Open instead.
    void Code(char c);
    // The '-' or '/' passed last began a comment, which stands for a blank.
    void CommentBegan() { heldSign_ = '\0'; }
    // A quoted text opens right after the code passed so far; a literal
    // tells what it is.
    Text Open(Opening opening);
    // The quoted name opened last closed: its text, in lower case, is a
    // word of code (EXEC [sp_executesql] ...).
    void NameClosed(const std::string& name);
    // The next character of the format string opened last, as the server
    // reads it.
    void FormatCharacter(char c) { formatSpecs_.Read(c); }
    // The next token of code stands in the expression whose value the
    // server runs as code (EXEC('...' + $Pv$)).
    bool InCodeExpression() const;
    // The text run as code opened last continues the one before it, joined
    // to it by + or ||.
    bool Continues() const { return continues_; }
    // The text run as code opened last runs on another server, perhaps of
    // another kind (OPENQUERY, dblink).
    bool RunsElsewhere() const { return elsewhere_; }

    // Looks for what runs texts in the code read from here on; in a body
    // (PL/pgSQL) EXECUTE runs a text whatever follows it.
    void FollowRunners(bool body) { runners_.emplace(body); }
    // What runs texts in the code read so far, all statements together.
    const std::optional<SqlTextRunners>& Runners() const { return runners_; }

    // A language a body may be written in and read as SQL here.
    static bool IsSqlLanguage(const std::string& language);

private:
    // The package or schema a word names, as far as it tells what the name
    // after it is (DBMS_ASSERT.ENQUOTE_NAME).
    enum class Qualifier { None, Other, DbmsAssert, DbmsSql, PgCatalog };
    // What the next token may begin.
    enum class Pending { None, Exec, SpExecuteSql, SpExecuteSqlName, SpExecuteSqlEquals, Prepare, PrepareName };
    // The expression whose value runs as code: up to the parenthesis that
    // closes it, or up to a word that follows an operand (USING, INTO,
    // LANGUAGE ...), a comma or a semicolon.
    struct Region {
        bool active = false;
        bool parenthesized = false;
        // A body (DO, a routine's AS): only a literal right here is one.
        bool body = false;
        int depth = 0;
        int operands = 0;
        bool expectOperand = true;
    };
    // A call one of whose arguments is a statement run (OPENQUERY(l,
    // '...')): which argument, counted from 0, and where it runs.
    struct Call {
        int statementArgument = -1;
        bool elsewhere = false;
        bool format = false;  // format(), whose string tells how it takes the others
        bool open = false;  // its parenthesis seen
        int depth = 0;  // inside its parentheses
        int argument = 0;
        bool argumentStarts = true;
    };
    // Texts joined to a text run as code: after the text, after + or ||.
    enum class Join { None, AfterText, AfterBar, AfterOperator };
    // The quoting function's name, then its parenthesis.
    enum class Quoting { None, Named, Open };
    // format()'s string: being read, read, followed by the end of its
    // argument (so that it is the whole format), or followed by more.
    enum class FormatString { None, Reading, Read, Whole, Joined };

    void FinishWord();
    void FlushSign();
    // The code after format()'s string.
    void AfterFormatString(char sign);
    void Word(const std::string& word);
    void NoteCall(std::string_view word, Qualifier qualifier);
    void Sign(char c);
    // An operand of the region's expression; false when it ended it.
    bool Operand();
    void StartRegion(bool parenthesized, bool body = false);
    void EndStatement();

    std::string word_;  // lower case; one longer than 32 characters is no keyword
    char heldSign_ = '\0';  // '-' or '/': perhaps the start of a comment
    int depth_ = 0;
    int statementWords_ = 0;
    bool creates_ = false;  // the statement begins CREATE or REPLACE
    // The package or schema the last word names, and the one before the '.'
    // it followed.
    Qualifier lastWord_ = Qualifier::None;
    Qualifier qualifier_ = Qualifier::None;
    bool dotAfterWord_ = false;
    bool routine_ = false;  // CREATE [OR REPLACE] FUNCTION or PROCEDURE
    bool languageNext_ = false;
    std::string language_;
    Pending pending_ = Pending::None;
    // The statement calls sp_executesql or sp_MSforeach...: @stmt = (and
    // the like) names its statement argument, wherever it stands among the
    // others.
    bool spExecuteSql_ = false;
    bool shellNext_ = false;  // PROGRAM: a literal right after it is a command
    // The statement runs a text (EXECUTE, EXEC); its parameters follow
    // (USING, sp_executesql's arguments after the second).
    bool executes_ = false;
    int runnerCommas_ = 0;
    bool parameters_ = false;
    bool followed_ = false;  // the statement run is a text read as code
    Quoting quoting_ = Quoting::None;
    Join join_ = Join::None;
    bool continues_ = false;
    bool elsewhere_ = false;
    Call call_;
    std::optional<SqlTextRunners> runners_;
    SqlFormatDirectives formatSpecs_;
    FormatString formatString_ = FormatString::None;
    Region region_;
};
