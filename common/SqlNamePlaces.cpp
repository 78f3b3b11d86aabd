#include "common/SqlNamePlaces.h"

#include "common/SqlCharacters.h"

#include <algorithm>
#include <iterator>
#include <utility>

using namespace SqlCharacters;

namespace {

// What a keyword tells of the places after it.
enum : unsigned {
    TakesName = 1U << 0,  // the grammar wants a name after it
    Listable = 1U << 1,  // ... whose column list may follow in parentheses
    Query = 1U << 2,  // a SELECT, DELETE or UPDATE: its FROM names tables
    Dml = 1U << 3,  // names a table, unless after ON (MySQL's ON UPDATE takes a value)
    Ddl = 1U << 4,  // begins a statement whose ON names a table
    Body = 1U << 5,  // begins a statement whose first AS begins its body
    ListBy = 1U << 6,  // ORDER, GROUP ... before a BY list
    Subquery = 1U << 7,  // begins a query inside parentheses
    Condition = 1U << 8,  // JOIN, USING: an ON after it is a condition
    ItemWord = 1U << 9,  // ASC, DESC, NULLS ...: part of a BY list's item
    ParenNames = 1U << 10,  // names in the parentheses right after it
    Execute = 1U << 11,
    Output = 1U << 12,
    From = 1U << 13,
    As = 1U << 14,
    On = 1U << 15,
    In = 1U << 16,
    By = 1U << 17,
    Distinct = 1U << 18,
    Insert = 1U << 19,
};

struct Keyword {
    std::string_view word;
    unsigned kind;
};

// Sorted by word.
constexpr Keyword Keywords[] = {
    {"add", TakesName | ParenNames},
    {"alter", Ddl | Body},
    {"analyze", TakesName},
    {"as", As},
    {"asc", ItemWord},
    {"by", By},
    {"call", TakesName},
    {"cluster", ListBy},
    {"collect", Ddl},
    {"column", TakesName | ParenNames},
    {"comment", Ddl},
    {"create", Ddl | Body},
    {"database", TakesName},
    {"del", Query | Dml},
    {"delete", Query | Dml},
    {"deny", Ddl},
    {"desc", ItemWord},
    {"distinct", Distinct},
    {"distribute", ListBy},
    {"distributed", ListBy},
    {"drop", Ddl},
    {"exec", TakesName | Execute},
    {"execute", TakesName | Execute},
    {"exists", TakesName | Listable},
    {"first", ItemWord},
    {"from", From},
    {"function", TakesName | Listable},
    {"grant", Ddl},
    {"group", ListBy},
    {"in", In},
    {"index", TakesName | Listable | ParenNames},
    {"ins", Dml | Insert},
    {"insert", Dml | Insert},
    {"into", TakesName | Insert},
    {"join", TakesName | Condition},
    {"key", ParenNames},
    {"last", ItemWord},
    {"macro", TakesName},
    {"merge", Dml},
    {"nulls", ItemWord},
    {"on", On},
    {"order", ListBy},
    {"out", Output},
    {"output", Output},
    {"partition", ListBy},
    {"proc", TakesName | Listable},
    {"procedure", TakesName | Listable},
    {"references", TakesName | Listable},
    {"replace", Body},
    {"revoke", Ddl},
    {"schema", TakesName},
    {"sel", Query | Subquery},
    {"select", Query | Subquery},
    {"sequence", TakesName},
    {"set", TakesName},
    {"sort", ListBy},
    {"statistics", TakesName},
    {"stats", TakesName},
    {"table", TakesName | Listable},
    {"tablespace", TakesName},
    {"trigger", TakesName},
    {"truncate", TakesName},
    {"type", TakesName},
    {"upd", Query | Dml},
    {"update", Query | Dml},
    {"use", TakesName},
    {"using", Condition},
    {"values", Subquery},
    {"view", TakesName | Listable},
    {"with", Subquery},
};

static_assert(std::is_sorted(std::begin(Keywords), std::end(Keywords),
                             [](const Keyword& a, const Keyword& b) { return a.word < b.word; }));

unsigned KindOf(std::string_view word)
{
    const auto found = std::lower_bound(std::begin(Keywords), std::end(Keywords), word,
                                        [](const Keyword& keyword, std::string_view w) { return keyword.word < w; });
    return found != std::end(Keywords) && found->word == word ? found->kind : 0;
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
    Word(word_);
    word_.clear();
}

void SqlNamePlaces::Word(const std::string& word)
{
    const unsigned kind = KindOf(word);
    const unsigned before = last_ == Token::Word ? lastKind_ : 0;  // the word right before
    const bool listable = nameNext_ && listableNext_;
    Level& level = levels_.back();
    ListToken(kind);
    if (level.list == List::Columns && (kind & Subquery) != 0)
        level.list = List::None;  // a query in parentheses, not a column list
    level.query = level.query || (kind & Query) != 0;
    NoteStatementWord(word, kind);
    NoteExec(kind, word.front() == '@');

    const bool ddlBody = (firstKind_ & Body) != 0 && levels_.size() == 1 && !ddlBody_;
    bool next = false;
    bool listableNext = false;
    if ((kind & TakesName) != 0) {
        next = true;
        listableNext = (kind & Listable) != 0 || ((kind & Insert) != 0 && dialect_ != Dialect::Teradata);
    } else if ((kind & Dml) != 0) {
        next = (before & On) == 0;
        listableNext = (kind & Insert) != 0 && dialect_ != Dialect::Teradata;
    } else if ((kind & From) != 0) {
        // Not in IS DISTINCT FROM, nor in EXTRACT(... FROM ...) and the like.
        next = level.query && (before & Distinct) == 0;
    } else if ((kind & As) != 0) {
        ddlBody_ = ddlBody_ || ddlBody;
        next = !ddlBody;
    } else if ((kind & On) != 0) {
        next = listableNext = (firstKind_ & Ddl) != 0 && !conditions_;
    } else if ((kind & In) != 0) {
        next = ddlBody;  // DB2's tablespace of a table or index
    } else if ((kind & By) != 0) {
        next = (before & ListBy) != 0;
    } else {
        next = headOpen_ && head_ == "set search_path to";
    }
    if (next && (kind & (From | By)) != 0) {
        level.list = List::Items;
        level.itemTokens = 0;
    }
    nameNext_ = next;
    listableNext_ = listableNext;
    lastListable_ = listable;
    lastNumber_ = IsDigit(word.front());
    lastKind_ = kind;
    last_ = Token::Word;
}

void SqlNamePlaces::Sign(char c)
{
    bool next = false;
    bool listable = false;
    switch (c) {
    case '(': {
        const bool afterWord = last_ == Token::Word;
        const bool columns = ((afterWord || last_ == Token::Item) && lastListable_) ||
            (afterWord && ((lastKind_ & ParenNames) != 0 || ((lastKind_ & By) != 0 && nameNext_)));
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
        if (exec_ == Exec::InName && last_ == Token::Word && lastAt_)
            exec_ = Exec::Name;
        break;
    default: break;
    }
    if (c == '=' && headOpen_) {
        head_ += " =";
        static constexpr std::string_view SchemaSettings[] = {
            "set schema =",      "set current schema =", "set current_schema =", "alter session set current_schema =",
            "set search_path =", "set path =",           "set current path =",   "set current_path =",
        };
        next = std::find(std::begin(SchemaSettings), std::end(SchemaSettings), head_) != std::end(SchemaSettings);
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
    ListToken(0);
    NoteExec(0, false);
    headOpen_ = false;
    lastListable_ = quotedName && nameNext_ && listableNext_;
    nameNext_ = listableNext_ = false;
    last_ = Token::Item;
}

void SqlNamePlaces::ListToken(unsigned kind)
{
    Level& level = levels_.back();
    if (level.list != List::Items)
        return;
    if ((last_ == Token::Word || last_ == Token::Item) && level.itemTokens > 0 && (kind & ItemWord) == 0)
        level.list = List::None;
    else
        ++level.itemTokens;
}

void SqlNamePlaces::NoteStatementWord(const std::string& word, unsigned kind)
{
    if (++statementWords_ == 1)
        firstKind_ = kind;
    conditions_ = conditions_ || (kind & Condition) != 0;
    if (headOpen_) {
        if (!head_.empty())
            head_ += ' ';
        head_ += word;
        headOpen_ = head_.size() <= 48;
    }
}

// SQL Server's EXEC: its procedure's (perhaps qualified) name, then its
// arguments until a word follows an argument without a comma, where the
// next statement of the batch begins. A quoted text has kind 0.
void SqlNamePlaces::NoteExec(unsigned kind, bool variable)
{
    if (dialect_ != Dialect::TransactSql)
        return;
    switch (exec_) {
    case Exec::None:
        if ((kind & Execute) != 0 && levels_.size() == 1)
            exec_ = Exec::Name;
        break;
    case Exec::Name:
        // EXECUTE AS USER = ... names no procedure.
        exec_ = (kind & As) != 0 ? Exec::None : Exec::InName;
        break;
    case Exec::InName:
        if (!(last_ == Token::Sign && lastSign_ == '.'))
            exec_ = Exec::Arguments;
        break;
    case Exec::Arguments:
        if ((last_ == Token::Word || last_ == Token::Item) && (kind & Output) == 0)
            exec_ = Exec::None;
        break;
    }
    lastAt_ = variable;
}

void SqlNamePlaces::EndStatement()
{
    levels_.assign(1, Level {});
    statementWords_ = 0;
    firstKind_ = 0;
    conditions_ = ddlBody_ = false;
    head_.clear();
    headOpen_ = true;
    exec_ = Exec::None;
    nameNext_ = listableNext_ = lastListable_ = false;
    last_ = Token::None;
    lastKind_ = 0;
}
