#include "common/SqlNamePlaces.h"

#include "common/SqlCharacters.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

using namespace SqlCharacters;

namespace {

bool In(std::string_view word, std::initializer_list<std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Words after which the grammar wants a name, whatever comes before them.
bool TakesName(std::string_view word)
{
    return In(word, {"join",     "into",     "table",     "view",    "index",      "sequence",  "schema",
                     "database", "procedure", "proc",     "function", "trigger",   "macro",     "column",
                     "use",      "call",      "exec",     "execute", "truncate",   "statistics", "stats",
                     "analyze",  "references", "type",    "set",     "exists",     "tablespace", "add"});
}

// Of those, the ones whose name a column list in parentheses may follow.
bool TakesListableName(std::string_view word)
{
    return In(word, {"table", "view", "index", "references", "function", "procedure", "proc", "exists"});
}

// A SELECT, DELETE or UPDATE at a depth makes its FROM name tables.
bool IsQueryWord(std::string_view word)
{
    return In(word, {"select", "sel", "delete", "del", "update", "upd"});
}

// Statements whose ON names a table, unless a JOIN or USING stands before.
bool IsDdlWord(std::string_view word)
{
    return In(word, {"create", "alter", "drop", "grant", "revoke", "deny", "comment", "collect"});
}

// Statements whose first AS at depth 0 begins their body (a view's query, a
// procedure's statements), not an alias.
bool HasBody(std::string_view word)
{
    return In(word, {"create", "alter", "replace"});
}

bool IsWordStart(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '@' || c == '#';
}

}  // namespace

SqlNamePlaces::SqlNamePlaces(Dialect dialect) : dialect_(dialect), levels_(1)
{
}

void SqlNamePlaces::Code(char c)
{
    if (word_.empty() ? IsWordStart(c) : IsWordStart(c) || c == '$') {
        if (pendingSign_ != '\0')
            Sign(std::exchange(pendingSign_, '\0'));
        // A longer word is no keyword: its first 32 characters tell it.
        if (word_.size() < 32)
            word_ += Lower(c);
        return;
    }
    FinishWord();
    if (pendingSign_ != '\0')
        Sign(std::exchange(pendingSign_, '\0'));
    if (IsBlank(c))
        return;
    switch (c) {
    case '-':
    case '/': pendingSign_ = c; return;
    case '\'':
    case '$': Item(false); return;
    case '"':
    case '`': Item(true); return;
    case '[':
        if (dialect_ == Dialect::TransactSql) {
            Item(true);
            return;
        }
        break;
    default: break;
    }
    Sign(c);
}

bool SqlNamePlaces::ProcedureArgumentNext() const
{
    if (dialect_ != Dialect::TransactSql || pendingSign_ != '\0')
        return false;
    // Right after the procedure's name, or after a comma or an '=' of its
    // arguments.
    return (exec_ == Exec::InName && (last_ == Token::Word || last_ == Token::Item)) ||
        (exec_ == Exec::Arguments && last_ == Token::Sign && (lastSign_ == ',' || lastSign_ == '='));
}

void SqlNamePlaces::FinishWord()
{
    if (word_.empty())
        return;
    const std::string word = std::move(word_);
    word_.clear();
    Word(word);
}

void SqlNamePlaces::Word(const std::string& word)
{
    const bool listable = nameNext_ && listableNext_;
    const bool afterWord = last_ == Token::Word;
    Level& level = levels_.back();
    ListToken(word);
    if (level.list == List::Columns && In(word, {"select", "sel", "with", "values"}))
        level.list = List::None;  // a query in parentheses, not a column list
    if (IsQueryWord(word))
        level.query = true;
    NoteStatementWord(word);
    NoteExec(word);

    bool next = false;
    bool listableNext = false;
    if (TakesName(word)) {
        next = true;
        listableNext = TakesListableName(word) || (word == "into" && dialect_ != Dialect::Teradata);
    } else if (word == "from") {
        // Not in IS DISTINCT FROM, nor in EXTRACT(... FROM ...) and the like.
        next = level.query && !(afterWord && lastWord_ == "distinct");
    } else if (In(word, {"update", "delete", "insert", "merge", "upd", "del", "ins"})) {
        next = !(afterWord && lastWord_ == "on");  // MySQL's ON UPDATE takes a value
        listableNext = (word == "insert" || word == "ins") && dialect_ != Dialect::Teradata;
    } else if (word == "as") {
        const bool body = HasBody(firstWord_) && levels_.size() == 1 && !ddlBody_;
        ddlBody_ = ddlBody_ || body;
        next = !body;
    } else if (word == "on") {
        next = listableNext = IsDdlWord(firstWord_) && !conditions_;
    } else if (word == "in") {
        // DB2's tablespace of a table or index.
        next = HasBody(firstWord_) && levels_.size() == 1 && !ddlBody_;
    } else if (word == "by" && afterWord &&
               In(lastWord_, {"order", "group", "partition", "distribute", "distributed", "cluster", "sort"})) {
        next = true;
    }
    if (next && (word == "from" || word == "by")) {
        level.list = List::Items;
        level.itemTokens = 0;
    }
    nameNext_ = next || (word == "to" && headOpen_ && head_ == "set search_path to");
    listableNext_ = listableNext;
    lastListable_ = listable;
    lastNumber_ = IsDigit(word.front());
    lastWord_ = word;
    last_ = Token::Word;
}

void SqlNamePlaces::Sign(char c)
{
    bool next = false;
    bool listable = false;
    switch (c) {
    case '(': {
        const bool columns = ((last_ == Token::Word || last_ == Token::Item) && lastListable_) ||
            (last_ == Token::Word && (In(lastWord_, {"index", "column", "key", "add"}) || (lastWord_ == "by" && nameNext_)));
        levels_.emplace_back();
        if (columns) {
            levels_.back().list = List::Columns;
            next = true;
        }
        exec_ = Exec::None;
        break;
    }
    case ')':
        if (levels_.size() > 1)
            levels_.pop_back();
        // The parentheses were part of a list's item.
        if (levels_.back().list == List::Items)
            ++levels_.back().itemTokens;
        headOpen_ = false;
        nameNext_ = listableNext_ = lastListable_ = false;
        last_ = Token::Item;
        return;
    case ',':
        if (levels_.back().list != List::None) {
            next = true;
            levels_.back().itemTokens = 0;
        }
        break;
    case '.':
        // Either side of a qualified name's dot; not in a number.
        next = (last_ == Token::Word && !lastNumber_) || last_ == Token::Item;
        listable = lastListable_;
        break;
    case ';': EndStatement(); return;
    case '=':
        // EXEC @status = procedure: the procedure's name follows.
        if (exec_ == Exec::InName && last_ == Token::Word && lastWord_.front() == '@')
            exec_ = Exec::Name;
        break;
    default: break;
    }
    if (c == '=' && headOpen_) {
        head_ += " =";
        next = next ||
            In(head_, {"set schema =", "set current schema =", "set current_schema =",
                       "alter session set current_schema =", "set search_path =", "set path =", "set current path =",
                       "set current_path ="});
    } else {
        headOpen_ = false;
    }
    nameNext_ = next;
    listableNext_ = listable;
    lastListable_ = false;
    last_ = Token::Sign;
    lastSign_ = c;
}

void SqlNamePlaces::Item(bool quotedName)
{
    ListToken({});
    NoteExec({});
    headOpen_ = false;
    lastListable_ = quotedName && nameNext_ && listableNext_;
    nameNext_ = listableNext_ = false;
    last_ = Token::Item;
}

void SqlNamePlaces::ListToken(const std::string& word)
{
    Level& level = levels_.back();
    if (level.list != List::Items)
        return;
    if ((last_ == Token::Word || last_ == Token::Item) && level.itemTokens > 0 &&
        !In(word, {"asc", "desc", "nulls", "first", "last"}))
        level.list = List::None;
    else
        ++level.itemTokens;
}

void SqlNamePlaces::NoteStatementWord(const std::string& word)
{
    if (++statementWords_ == 1)
        firstWord_ = word;
    if (word == "join" || word == "using")
        conditions_ = true;
    if (headOpen_) {
        if (!head_.empty())
            head_ += ' ';
        head_ += word;
        headOpen_ = head_.size() <= 48;
    }
}

// SQL Server's EXEC: its procedure's (perhaps qualified) name, then its
// arguments until a word follows an argument without a comma, where the
// next statement of the batch begins. `word` is empty for a quoted text.
void SqlNamePlaces::NoteExec(const std::string& word)
{
    if (dialect_ != Dialect::TransactSql)
        return;
    switch (exec_) {
    case Exec::None:
        if ((word == "exec" || word == "execute") && levels_.size() == 1)
            exec_ = Exec::Name;
        break;
    case Exec::Name: exec_ = word == "as" ? Exec::None : Exec::InName; break;  // EXECUTE AS USER = ...
    case Exec::InName:
        if (!(last_ == Token::Sign && lastSign_ == '.'))
            exec_ = Exec::Arguments;
        break;
    case Exec::Arguments:
        if ((last_ == Token::Word || last_ == Token::Item) && word != "output" && word != "out")
            exec_ = Exec::None;
        break;
    }
}

void SqlNamePlaces::EndStatement()
{
    levels_.assign(1, Level {});
    statementWords_ = 0;
    firstWord_.clear();
    conditions_ = ddlBody_ = false;
    head_.clear();
    headOpen_ = true;
    exec_ = Exec::None;
    nameNext_ = listableNext_ = lastListable_ = false;
    last_ = Token::None;
    lastWord_.clear();
}
