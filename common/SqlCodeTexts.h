#pragma once
// Follows the code of a statement to tell what takes each of its quoted
// texts: the server runs it again as code (the body of a DO block, the body
// of a function or procedure created with AS '...' or a dollar quote, the
// statement given to EXEC(...), sp_executesql, EXECUTE IMMEDIATE, PREPARE ...
// FROM, OPEN ... FOR, SysExecSQL(...), DBMS_SQL.PARSE, dblink, OPENQUERY,
// pg_cron, DBMS_PARALLEL_EXECUTE and the command given to DB2's
// ADMIN_CMD(...)); a shell runs it (COPY ... PROGRAM, a web table's EXECUTE,
// xp_cmdshell, sp_OAMethod, an external script, SQL Server Agent's and
// DBMS_SCHEDULER's jobs, a procedure named by a variable); it is the whole
// argument of the database's own quoting function or a format() argument
// its string quotes (data, unless the text it joins goes to a shell); it is
// a value bound to the statement run (USING, sp_executesql's parameters);
// it is the value assigned to a variable, which the block may run; or it is
// data. Such a text is read at its own depth; texts joined by + or || (or
// as concat()'s arguments) and nothing else are read as the one text they
// make. Where the statement run is an expression with more than texts in it
// (a value of code joined to a text) or its language is not SQL, the text
// cannot be followed.
// It tells a reader of variables (SqlVariableUses) where the code names a
// word in an expression a statement runs, in a command for a shell, or in
// the value assigned to a variable, so that what a block does with its
// variables can be followed.

#include "common/SqlFormatDirectives.h"
#include "common/SqlTextRunners.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SqlCodeTexts {
public:
    enum class Text {
        Data,
        Code,
        Unfollowable,
        // The argument of quote_literal(...), QUOTENAME(...) ..., or an
        // argument format() takes with %I or %L only: data at its own depth
        // wherever it stands.
        QuotingArgument,
        // An argument format() takes as it stands (%s).
        FormatArgument,
        // A value given to the statement run (EXECUTE ... USING '...',
        // sp_executesql's parameters), which the statement, a text read
        // before, reads as data unless it runs texts itself.
        Parameter,
        Shell,
        // The format string of format() where its result is no text run:
        // a % in a value would change what it takes.
        FormatString,
    };
    enum class Opening { Literal, Name };
    // How an expression takes a word of it.
    enum class Use {
        Whole,  // it is the whole expression
        Joined,  // with more, as it stands (||, +, %s, a function)
        Quoted,  // through the database's quoting function or %L, %I
        Shell,  // as a shell's command
    };

    // What takes the quoted text opened last, beyond its Text.
    struct Taker {
        // The variables the expression it stands in is assigned to (every
        // word before := in a declaration: its name and type).
        std::vector<std::string> assignedTo;
        // It stands in an expression a statement runs.
        bool run = false;
        // A Shell text's shells; else the shells the texts read so far of
        // the expression it stands in hand their text to (SqlTextRunners).
        unsigned shell = SqlTextRunners::NoShell;
        // A text run only where it is the last argument of its call
        // (dblink('...'), cron.schedule).
        bool ifLastArgument = false;
        // format()'s string.
        bool formatString = false;
        // A text of format() or concat(), whose result is the text run.
        bool inCall = false;
        // The texts of the expression before it run a text themselves, so
        // that what is quoted into them may be run (EXECUTE ' ||
        // quote_literal('...')).
        bool runsItsTexts = false;
    };

    // Receives the words of code that stand in an expression a statement
    // runs, a shell's command, or a value assigned to a variable. A word is
    // told whatever it names: a function's name or a keyword is told too.
    class VariableUses {
    public:
        // shell: the shells the texts of the expression, read so far, hand
        // their text to; elsewhere: the expression runs on another server.
        virtual void Taken(const std::string& word, Use use, unsigned shell, bool elsewhere) = 0;
        virtual void Assigned(const std::string& target, const std::string& word, Use use, unsigned shell) = 0;

    protected:
        ~VariableUses() = default;
    };

    // The next character of code, outside quoted texts and comments; a
    // character that opens a quoted text is given to Open instead.
    void Code(char c);
    // The '-' or '/' passed last began a comment, which stands for a blank.
    void CommentBegan() { heldSign_ = '\0'; }
    // A quoted text opens right after the code passed so far; a literal
    // tells what it is.
    Text Open(Opening opening);
    const Taker& TakerOfText() const { return taker_; }
    // The quoted name opened last closed: its text, in lower case, is a
    // word of code (EXEC [sp_executesql] ...).
    void NameClosed(const std::string& name);
    // The next character of the format string opened last, as the server
    // reads it; true where it is part of a specifier (%I, %1$s ...).
    bool FormatCharacter(char c) { return formatSpecs_.Read(c); }
    // The next character of a quoted text, as the server reads it: the
    // texts of an expression a statement runs, or of a value assigned, are
    // read for shells.
    void ExpressionTextCharacter(char c)
    {
        if (region_.active)
            region_.texts.Read(c);
    }
    // The quoted text opened last is read by ExpressionTextCharacter or
    // FormatCharacter.
    bool WatchesTexts() const { return region_.active || taker_.formatString; }
    // The text run as code opened last continues the one before it, joined
    // to it by + or ||.
    bool Continues() const { return continues_; }
    // The text run as code opened last runs on another server, perhaps of
    // another kind (OPENQUERY, dblink).
    bool RunsElsewhere() const { return elsewhere_; }
    // A statement begins where the code read so far ends, without a ';'
    // (after BEGIN, THEN, LOOP ..., or a SQL Server statement keyword).
    void StatementBegan() { EndStatement(); }
    // The text ends: what its last statement runs is told.
    void End();

    // The text is a body (PL/pgSQL), where EXECUTE runs any expression.
    void ReadAsBody(bool body) { body_ = body; }
    // Looks for what runs texts in the code read from here on; in a body
    // (PL/pgSQL) EXECUTE runs a text whatever follows it.
    void FollowRunners(bool body);
    // What runs texts in the code read so far, all statements together.
    const std::optional<SqlTextRunners>& Runners() const { return runners_; }
    void SetVariableUses(VariableUses* uses) { uses_ = uses; }

    // A language a body may be written in and read as SQL here.
    static bool IsSqlLanguage(const std::string& language);

private:
    // The package or schema a word names, as far as it tells what the name
    // after it is (DBMS_ASSERT.ENQUOTE_NAME, cron.schedule).
    enum class Qualifier {
        None,
        Other,
        DbmsAssert,
        DbmsSql,
        PgCatalog,
        Cron,
        // DBMS_JOB, DBMS_DDL, DBMS_XMLGEN, DBMS_XMLQUERY: every argument of
        // theirs may be run
        RunsAll,
        DbmsParallelExecute,
        DbmsScheduler,
    };
    // What the next token may begin.
    enum class Pending {
        None,
        Exec,
        ExecVariable,  // EXEC @p: a procedure named by a variable, unless = follows
        Prepare,
        PrepareName,
        OpenCursor,  // OPEN c FOR ...
        OpenCursorName,
        OpenFor,
    };
    // The expression whose value runs as code, or is assigned: up to the
    // parenthesis that closes it, or up to a word that follows an operand
    // (USING, INTO, LANGUAGE ...), a comma or a semicolon.
    enum class RegionKind { Run, Body, Assign };
    // The texts of an expression, looked at for what runs only when asked:
    // most are asked nothing after their last text.
    class HeldTexts {
    public:
        void Read(char c)
        {
            // Grown by hand: a character costs a store where most are.
            if (count_ == held_.size())
                held_.resize(held_.empty() ? 256 : 2 * held_.size());
            held_[count_++] = c;
        }
        SqlTextRunners::Runs Found() const { return Runners().Found(); }
        const SqlTextRunners& Runners() const
        {
            runners_.Read(std::string_view(held_).substr(0, count_));
            count_ = 0;
            return runners_;
        }

    private:
        mutable SqlTextRunners runners_ {false};
        mutable std::string held_;
        mutable std::size_t count_ = 0;
    };
    struct Region {
        bool active = false;
        bool parenthesized = false;
        // A body (DO, a routine's AS): only a literal right here is one.
        RegionKind kind = RegionKind::Run;
        int depth = 0;
        int operands = 0;
        bool expectOperand = true;
        // Its first operand, while a word that may be the whole expression.
        std::string first;
        // More than the first operand: an operator, a call, more operands.
        bool joined = false;
        // The first operand is format(), whose string is the text run, or
        // concat(), whose texts joined are; concat()'s first text was read.
        bool format = false;
        bool concat = false;
        bool concatText = false;
        int cases = 0;  // CASE expressions open in it
        // A call's argument run only where it is the last.
        bool ifLastArgument = false;
        bool elsewhere = false;  // runs on another server
        std::vector<std::string> targets;  // of an assignment
        HeldTexts texts;  // its texts, read for shells
    };
    // A call some of whose arguments a statement runs (OPENQUERY(l, '...')),
    // a shell runs (DBMS_SCHEDULER.CREATE_JOB), or format() reads.
    struct Call {
        bool known = false;
        int statementArgument = -1;  // counted from 0
        // An argument from this one on runs where it is the last.
        int lastFrom = -1;
        const char* statementName = nullptr;  // a named argument that runs
        bool allStatements = false;
        unsigned shell = SqlTextRunners::NoShell;
        bool elsewhere = false;
        bool format = false;  // format(), whose string tells how it takes the others
        bool open = false;  // its parenthesis seen
        int depth = 0;  // inside its parentheses
        int argument = 0;
        bool argumentStarts = true;
    };
    // A procedure called with EXEC, whose arguments follow it separated by
    // commas (sp_executesql, xp_cmdshell, a procedure named by a variable).
    enum class Procedure { None, Statement, Statements, Shell };
    struct Exec {
        Procedure kind = Procedure::None;
        unsigned shell = SqlTextRunners::NoShell;
        bool commandOnly = false;  // SQL Server Agent: only @command is a command
        int argument = 0;
        bool argumentStarts = false;
        std::string argumentName;  // @name = value
        std::string nameNext;  // @name read at an argument's start, = may follow
    };
    // What a statement's word tells of what it assigns.
    enum class StatementWord { Other, Block, Set, Select, Declare, Default };
    static StatementWord KindOfStatementWord(std::string_view word);
    static Qualifier QualifierOf(std::string_view word);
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
    void NoteProcedure(std::string_view word);
    void NoteStatementWord(const std::string& word);
    // Where = or := assigns to the statement's variable, its value begins.
    bool NoteAssignment(char sign, char before, bool candidateLast);
    void Sign(char c);
    // An operand of the region's expression; false when it ended it.
    bool Operand();
    void OperandWord(const std::string& word);
    void CaseWord(const std::string& word);
    void Tell(const std::string& word, Use use);
    void TellShell(const std::string& word, unsigned shell);
    bool RunsItsTexts() const;
    // The expression's first operand turned out to be no whole one.
    void Joins();
    void StartRegion(bool parenthesized, RegionKind kind = RegionKind::Run);
    void StartAssignment(std::vector<std::string> targets, bool compound);
    void EndRegion(bool told);
    void ResolveProcedureVariable(bool equals);
    // The argument of a call or procedure that starts here: a region where
    // it runs as a statement, a shell's where a shell runs it.
    void StartCallArgument();
    void StartExecArgument();
    void StartShellArgument(unsigned shell);
    void EndStatement();

    bool body_ = false;
    VariableUses* uses_ = nullptr;
    std::string word_;  // lower case; one longer than 32 characters is no keyword
    char heldSign_ = '\0';  // '-' or '/': perhaps the start of a comment
    char lastSign_ = '\0';  // the sign right before, with nothing between
    int depth_ = 0;
    int statementWords_ = 0;
    bool creates_ = false;  // the statement begins CREATE or REPLACE
    // The statement's words at depth 0 but the block's (BEGIN, THEN ...),
    // the first few: what := in it assigns to.
    // A declaration names its variable first: `v CONSTANT text :=`.
    static constexpr std::size_t MaxNames = 4;
    char names_[MaxNames][34] = {};
    unsigned char nameLengths_[MaxNames] = {};
    std::size_t nameCount_ = 0;
    std::vector<std::string> Names() const;
    // The variable SET, SELECT @v or DECLARE names, right after them or
    // after a comma of their list.
    std::string candidate_;
    bool candidateNext_ = false;
    bool candidateLast_ = false;  // the token read last is the candidate
    bool declaration_ = false;  // DECLARE, whose type follows the name
    bool listAssigns_ = false;  // DECLARE or SELECT, whose list assigns after each comma
    // The package or schema the last word names, and the one before the '.'
    // it followed.
    Qualifier lastWord_ = Qualifier::None;
    Qualifier qualifier_ = Qualifier::None;
    bool dotAfterWord_ = false;
    bool routine_ = false;  // CREATE [OR REPLACE] FUNCTION or PROCEDURE
    bool external_ = false;  // CREATE ... EXTERNAL WEB: its EXECUTE is a command
    bool languageNext_ = false;
    std::string language_;
    Pending pending_ = Pending::None;
    std::string procedureVariable_;
    Exec exec_;
    bool shellNext_ = false;  // PROGRAM: a literal right after it is a command
    // The argument being read, of a call or procedure, goes to a shell:
    // the shells, and the depth of parentheses its call's arguments are at.
    unsigned shellArgument_ = SqlTextRunners::NoShell;
    int shellArgumentDepth_ = -1;
    // The statement runs a text (EXECUTE, EXEC); its parameters follow
    // (USING, sp_executesql's arguments after the second).
    bool executes_ = false;
    bool parameters_ = false;
    bool followed_ = false;  // the statement run is a text read as code
    bool boundRunsTexts_ = false;  // ... and runs a text itself
    Quoting quoting_ = Quoting::None;
    int quotingDepth_ = -1;  // the depth the quoting function's parentheses open at
    Join join_ = Join::None;
    bool continues_ = false;
    bool elsewhere_ = false;
    Call call_;
    std::string callArgumentName_;  // name => value
    std::string callLastWord_;  // at the call's depth: the name, if => follows
    Taker taker_;
    std::optional<SqlTextRunners> runners_;
    SqlFormatDirectives formatSpecs_;
    FormatString formatString_ = FormatString::None;
    Region region_;
};
