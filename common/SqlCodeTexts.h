#pragma once
// Follows the code of a statement to tell which of its quoted texts the
// server runs again as code: the body of a DO block, the body of a function
// or procedure created with AS '...' (or a dollar quote), the statement
// given to EXEC(...), sp_executesql, EXECUTE IMMEDIATE, PREPARE ... FROM and
// SysExecSQL(...), and the command given to DB2's ADMIN_CMD(...). Such a
// text is read at its own depth. Where the statement run is an expression
// (texts joined by + or ||, a value of code among them) or its language is
// not SQL, the text cannot be followed.

#include <string>

class SqlCodeTexts {
public:
    enum class Text { Data, Code, Unfollowable };
    enum class Opening { Literal, Name };

    // The next character of code, outside quoted texts and comments; a
    // character that opens a quoted text is given to Open instead.
    void Code(char c);
    // A quoted text opens right after the code passed so far; a literal
    // tells what it is.
    Text Open(Opening opening);
    // The next token of code stands in the expression whose value the
    // server runs as code (EXEC('...' + $Pv$)).
    bool InCodeExpression() const;

    // A language a body may be written in and read as SQL here.
    static bool IsSqlLanguage(const std::string& language);

private:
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

    void FinishWord();
    void Word(const std::string& word);
    void Sign(char c);
    // An operand of the region's expression; false when it ended it.
    bool Operand();
    void StartRegion(bool parenthesized, bool body = false);
    void EndStatement();

    std::string word_;  // lower case; one longer than 32 characters is no keyword
    int depth_ = 0;
    int statementWords_ = 0;
    std::string firstWord_;
    bool routine_ = false;  // CREATE [OR REPLACE] FUNCTION or PROCEDURE
    bool languageNext_ = false;
    std::string language_;
    Pending pending_ = Pending::None;
    // The statement calls sp_executesql: @stmt = names its statement
    // argument, wherever it stands among the others.
    bool spExecuteSql_ = false;
    Region region_;
};
