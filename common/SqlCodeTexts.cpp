#include "common/SqlCodeTexts.h"

#include "common/SqlCharacters.h"

#include <utility>

using namespace SqlCharacters;

namespace {

// Letters right before a quote that make it a literal of another kind
// (N'...', E'...', q'...'), part of the literal and no word of code.
bool IsLiteralPrefix(std::string_view word)
{
    return word == "n" || word == "e" || word == "b" || word == "x" || word == "q" || word == "nq";
}

// The database's own functions that quote or check a text as one literal
// or name: what they return is data in any statement it is put into.
bool IsQuotingFunction(std::string_view word, bool dbmsAssert)
{
    if (dbmsAssert)
        return word == "enquote_literal" || word == "enquote_name" || word == "simple_sql_name" ||
            word == "qualified_sql_name" || word == "schema_name" || word == "sql_object_name";
    return word == "quote_literal" || word == "quote_ident" || word == "quote_nullable" || word == "quotename";
}

// The names a statement runner gives its statement argument.
bool IsStatementArgumentName(std::string_view word)
{
    return word == "@stmt" || word == "@statement" || word == "@command1" || word == "@command2" || word == "@command3";
}

}  // namespace

bool SqlCodeTexts::IsSqlLanguage(const std::string& language)
{
    return language == "sql" || language == "plpgsql";
}

void SqlCodeTexts::Code(char c)
{
    if (runners_)
        runners_->Read(c);
    if (formatString_ == FormatString::Reading)
        formatString_ = FormatString::Read;
    FlushSign();
    if (IsLetter(c) || IsDigit(c) || c == '@' || c == '#' || (c == '$' && !word_.empty())) {
        // A longer word is no keyword.
        if (word_.size() <= 32)
            word_ += Lower(c);
        return;
    }
    FinishWord();
    if (c == '-' || c == '/')
        heldSign_ = c;
    else if (!IsBlank(c))
        Sign(c);
}

void SqlCodeTexts::AfterFormatString(char sign)
{
    if (formatString_ == FormatString::Read)
        formatString_ = sign == ',' || sign == ')' ? FormatString::Whole : FormatString::Joined;
}

void SqlCodeTexts::FlushSign()
{
    if (heldSign_ != '\0')
        Sign(std::exchange(heldSign_, '\0'));
}

SqlCodeTexts::Text SqlCodeTexts::Open(Opening opening)
{
    if (opening == Opening::Literal && IsLiteralPrefix(word_))
        word_.clear();
    FinishWord();
    FlushSign();
    if (runners_)
        runners_->Read(opening == Opening::Literal ? '\'' : '[');
    // A quoted name is a word of code, passed on when it closes.
    if (opening == Opening::Name)
        return Text::Data;
    const bool elsewhere = std::exchange(elsewhere_, false);
    continues_ = false;
    lastWord_ = Qualifier::None;
    const Quoting quoting = std::exchange(quoting_, Quoting::None);
    const bool shell = std::exchange(shellNext_, false);
    const Join join = std::exchange(join_, Join::None);
    AfterFormatString('\0');
    bool callStatement = false;
    bool formatString = false;
    bool formatQuotes = false;
    if (call_.open && depth_ == call_.depth) {
        callStatement = call_.argumentStarts && call_.argument == call_.statementArgument;
        formatString = call_.format && call_.argumentStarts && call_.argument == 0;
        formatQuotes = call_.format && call_.argumentStarts && call_.argument > 0 &&
            formatString_ == FormatString::Whole && formatSpecs_.Quotes(call_.argument);
        call_.argumentStarts = false;
    }
    if (languageNext_) {
        // LANGUAGE 'name': a form the scheduler does not follow.
        languageNext_ = false;
        language_ = "'";
    }
    const bool statement =
        pending_ == Pending::Exec || pending_ == Pending::SpExecuteSql || pending_ == Pending::SpExecuteSqlEquals;
    pending_ = Pending::None;
    if (quoting == Quoting::Open || formatQuotes)
        return Text::QuotingArgument;
    if (formatString) {
        formatSpecs_ = {};
        formatString_ = FormatString::Reading;
        return Text::FormatString;
    }
    if (parameters_ && followed_ && !region_.active && !statement)
        return Text::Parameter;
    if (shell)
        return Text::Shell;
    if (statement)
        StartRegion(false);
    if (callStatement) {
        StartRegion(true);
        elsewhere_ = call_.elsewhere;
    }
    if (!region_.active)
        return Text::Data;
    const bool first = region_.operands == 0;
    if (!Operand())
        return Text::Data;
    if (!first && join != Join::AfterOperator)
        return Text::Unfollowable;
    if (!language_.empty() && !IsSqlLanguage(language_))
        return Text::Unfollowable;
    continues_ = !first;
    elsewhere_ = elsewhere_ || (continues_ && elsewhere);
    join_ = Join::AfterText;
    followed_ = true;
    return Text::Code;
}

void SqlCodeTexts::NameClosed(const std::string& name)
{
    if (runners_) {
        runners_->Read(name);
        runners_->Read(']');
    }
    if (name.size() <= 32)
        Word(name);
    else
        Word("");
}

bool SqlCodeTexts::InCodeExpression() const
{
    if (pending_ == Pending::SpExecuteSql || pending_ == Pending::SpExecuteSqlEquals)
        return true;
    return region_.active &&
        (region_.parenthesized || heldSign_ != '\0' || region_.expectOperand || depth_ > region_.depth);
}

void SqlCodeTexts::FinishWord()
{
    if (word_.empty())
        return;
    const std::string word = std::move(word_);
    word_.clear();
    Word(word);
}

void SqlCodeTexts::Word(const std::string& text)
{
    // Compared as a view, which tells a word of another length at once.
    const std::string_view word = text;
    AfterFormatString('\0');
    join_ = Join::None;
    shellNext_ = word == "program";
    const Qualifier qualifier = dotAfterWord_ ? qualifier_ : Qualifier::None;
    dotAfterWord_ = false;
    lastWord_ = word == "dbms_assert" ? Qualifier::DbmsAssert
        : word == "dbms_sql"          ? Qualifier::DbmsSql
        : word == "pg_catalog"        ? Qualifier::PgCatalog
                                      : Qualifier::Other;
    quoting_ = IsQuotingFunction(word, qualifier == Qualifier::DbmsAssert) ? Quoting::Named : Quoting::None;
    NoteCall(word, qualifier);
    executes_ = executes_ || word == "exec" || word == "execute";
    parameters_ = parameters_ || (executes_ && word == "using");
    if (++statementWords_ == 1)
        creates_ = word == "create" || word == "replace";
    if (creates_ && statementWords_ <= 4 && (word == "function" || word == "procedure"))
        routine_ = true;
    // LANGUAGE and its name may stand before a DO block's body.
    const bool beforeBody = region_.active && region_.operands == 0;
    if (languageNext_) {
        languageNext_ = false;
        language_ = text;
        if (beforeBody)
            return;
    } else if (word == "language" && depth_ == 0) {
        languageNext_ = true;
        if (beforeBody)
            return;
    }
    if (region_.active && region_.body && region_.operands == 0)
        region_ = {};  // code, no text, follows: CREATE PROCEDURE p AS BEGIN ...
    if (region_.active && Operand())
        return;

    if (spExecuteSql_ && IsStatementArgumentName(word)) {
        pending_ = Pending::SpExecuteSqlName;
        return;
    }
    switch (std::exchange(pending_, Pending::None)) {
    case Pending::Exec:
        if (word == "immediate") {
            StartRegion(false);
            return;
        }
        break;
    case Pending::Prepare: pending_ = Pending::PrepareName; return;
    case Pending::PrepareName:
        if (word == "from") {
            StartRegion(false);
            return;
        }
        break;
    default: break;
    }
    if (word == "exec" || word == "execute" || word == "sysexecsql" || word == "admin_cmd")
        pending_ = Pending::Exec;
    const bool runner = word == "sp_executesql" || word == "sp_msforeachtable" || word == "sp_msforeachdb";
    spExecuteSql_ = (spExecuteSql_ && pending_ != Pending::Exec) || runner;
    if (runner)
        pending_ = Pending::SpExecuteSql;
    else if (word == "prepare")
        pending_ = Pending::Prepare;
    else if ((word == "do" && statementWords_ == 1) || (word == "as" && routine_ && depth_ == 0))
        StartRegion(false, true);
}

// A call that runs one of its arguments as a statement, and the tokens of
// the call open.
void SqlCodeTexts::NoteCall(std::string_view word, Qualifier qualifier)
{
    if (call_.open && depth_ == call_.depth)
        call_.argumentStarts = false;
    if (word == "openquery" || word == "dblink" || word == "dblink_exec" || word == "dblink_send_query")
        call_ = {1, true};
    else if (word == "openrowset" || word == "dblink_open")
        call_ = {2, true};
    else if (word == "parse" && qualifier == Qualifier::DbmsSql)
        call_ = {1, false};
    else if (word == "format" && (qualifier == Qualifier::None || qualifier == Qualifier::PgCatalog))
        call_ = {-1, false, true};
}

void SqlCodeTexts::Sign(char c)
{
    if (c == ';') {
        EndStatement();
        return;
    }
    AfterFormatString(c);
    if (c == '(')
        ++depth_;
    else if (c == ')' && depth_ > 0)
        --depth_;
    join_ = c == '+' && join_ == Join::AfterText ? Join::AfterOperator
        : c == '|' && join_ == Join::AfterText   ? Join::AfterBar
        : c == '|' && join_ == Join::AfterBar    ? Join::AfterOperator
                                                 : Join::None;
    quoting_ = c == '(' && quoting_ == Quoting::Named ? Quoting::Open : Quoting::None;
    shellNext_ = false;
    if (c == ',' && spExecuteSql_ && depth_ == 0)
        parameters_ = parameters_ || ++runnerCommas_ >= 2;
    dotAfterWord_ = c == '.' && lastWord_ != Qualifier::None;
    qualifier_ = dotAfterWord_ ? lastWord_ : Qualifier::None;
    lastWord_ = Qualifier::None;
    if ((call_.statementArgument >= 0 || call_.format) && !call_.open) {
        call_.open = c == '(';
        call_.depth = depth_;
        if (!call_.open)
            call_ = {};
    } else if (call_.open && depth_ < call_.depth) {
        call_ = {};
    } else if (call_.open && depth_ == call_.depth) {
        call_.argumentStarts = c == ',';
        call_.argument += c == ',' ? 1 : 0;
    }
    if (region_.active && region_.body && region_.operands == 0)
        region_ = {};
    if (region_.active) {
        if (c == ')') {
            if (region_.parenthesized && depth_ < region_.depth)
                region_ = {};
            else
                region_.expectOperand = false;
            return;
        }
        if (c != ',' || depth_ > region_.depth) {
            // An operator (+, ||, ...) or an opening parenthesis.
            region_.expectOperand = true;
            return;
        }
        region_ = {};
    }
    const Pending pending = std::exchange(pending_, Pending::None);
    if (c == '(' && pending == Pending::Exec)
        StartRegion(true);
    else if (c == '=' && pending == Pending::SpExecuteSqlName)
        pending_ = Pending::SpExecuteSqlEquals;
}

bool SqlCodeTexts::Operand()
{
    if (!region_.parenthesized && depth_ == region_.depth && !region_.expectOperand) {
        region_ = {};
        return false;
    }
    ++region_.operands;
    region_.expectOperand = false;
    return true;
}

void SqlCodeTexts::StartRegion(bool parenthesized, bool body)
{
    region_ = {true, parenthesized, body, depth_, 0, true};
}

void SqlCodeTexts::EndStatement()
{
    depth_ = 0;
    statementWords_ = 0;
    creates_ = false;
    routine_ = languageNext_ = spExecuteSql_ = shellNext_ = dotAfterWord_ = executes_ = parameters_ = followed_ = false;
    runnerCommas_ = 0;
    language_.clear();
    lastWord_ = qualifier_ = Qualifier::None;
    pending_ = Pending::None;
    quoting_ = Quoting::None;
    join_ = Join::None;
    call_ = {};
    formatString_ = FormatString::None;
    region_ = {};
}
