#pragma once
// Follows the code of a statement (what stands outside its quoted texts and
// comments) token by token to tell whether the next token stands where the
// statement's grammar wants a name: a table after FROM, JOIN, INTO, UPDATE,
// TABLE, a name after VIEW, INDEX, SCHEMA, the ON of DDL, an alias after AS,
// either side of a '.', an item of an ORDER BY, GROUP BY or FROM list, a
// column in the list after a table's name. Everywhere else a token stands
// where the grammar may take a value, and a name there would be read as a
// column. The list is short on purpose: a place it does not know is taken
// for a value place, so that a misjudgement refuses a name, never takes one.

#include <string>
#include <string_view>
#include <vector>

class SqlNamePlaces {
public:
    // What changes where names stand: Teradata's INSERT takes its values in
    // parentheses right after the table's name, and SQL Server reads a bare
    // word given to EXEC as a string.
    enum class Dialect { TransactSql, Teradata, Other };

    explicit SqlNamePlaces(Dialect dialect);

    // The next character of code. A quote, double quote, backtick (or on
    // SQL Server a bracket) opens a quoted text, which the caller does not
    // pass on.
    void Code(char c);
    // The '-' or '/' passed last began a comment, which stands for a blank.
    void CommentBegan() { pendingSign_ = '\0'; }

    // The next token (or the word being read) stands where a name does.
    bool NameNext() const { return pendingSign_ == '\0' && nameNext_; }
    // SQL Server: the next token is an argument of EXEC, where a bare word
    // is a string.
    bool ProcedureArgumentNext() const;

private:
    enum class Token { None, Word, Sign, Item };  // Item: a quoted text, ')' or '$'
    enum class List { None, Items, Columns };
    // What one depth of parentheses holds.
    struct Level {
        bool query = false;  // a SELECT, DELETE ... whose FROM names tables
        List list = List::None;
        int itemTokens = 0;  // words and items of the list's current item
    };
    enum class Exec { None, Name, InName, Arguments };

    void FinishWord();
    void Word(const std::string& word);
    void Sign(char c);
    void Item(bool quotedName);
    // A word (of the keyword kind given) or item inside a FROM or BY list: a
    // second one in a row (an alias, a keyword) ends the list.
    void ListToken(unsigned kind);
    void NoteStatementWord(const std::string& word, unsigned kind);
    void NoteExec(unsigned kind, bool variable);
    void EndStatement();

    Dialect dialect_;
    std::string word_;  // the word being read, lower case, at most 32 characters
    bool longWord_ = false;
    char pendingSign_ = '\0';  // '-' or '/': perhaps the start of a comment

    Token last_ = Token::None;
    unsigned lastKind_ = 0;  // what the last word is as a keyword
    bool lastAt_ = false;  // the last word is an @variable
    char lastSign_ = '\0';
    bool lastNumber_ = false;  // the last word began with a digit
    // The last word or quoted name named a table (or an index, view,
    // routine) whose column list may follow in parentheses.
    bool lastListable_ = false;
    bool nameNext_ = false;
    bool listableNext_ = false;
    std::vector<Level> levels_;

    // The statement so far: its words, its first one's keyword kind, whether
    // a JOIN or USING made ON a condition, whether a DDL statement's body
    // began.
    int statementWords_ = 0;
    unsigned firstKind_ = 0;
    bool conditions_ = false;
    bool ddlBody_ = false;
    // Its words and '=' signs while it holds nothing else, for SET SCHEMA =
    // and the like.
    std::string head_;
    bool headOpen_ = true;
    Exec exec_ = Exec::None;
};
