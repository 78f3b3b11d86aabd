#include "common/SqlCodeTexts.h"

#include "common/SqlCharacters.h"

#include <utility>

using namespace SqlCharacters;

namespace {

// Letters right before a quote that make it a literal of another kind
// (N'...', E'...', q'...'), part of the literal and no word of code.
bool IsLiteralPrefix(const std::string& word)
{
    return word == "n" || word == "e" || word == "b" || word == "x" || word == "q" || word == "nq";
}

}  // namespace

bool SqlCodeTexts::IsSqlLanguage(const std::string& language)
{
    return language == "sql" || language == "plpgsql";
}

void SqlCodeTexts::Code(char c)
{
    if (IsLetter(c) || IsDigit(c) || c == '@' || c == '#' || (c == '$' && !word_.empty())) {
        // A longer word is no keyword.
        if (word_.size() <= 32)
            word_ += Lower(c);
        return;
    }
    FinishWord();
    if (!IsBlank(c))
        Sign(c);
}

SqlCodeTexts::Text SqlCodeTexts::Open(Opening opening)
{
    if (opening == Opening::Literal && IsLiteralPrefix(word_))
        word_.clear();
    FinishWord();
    if (languageNext_) {
        // LANGUAGE 'name': a form the scheduler does not follow.
        languageNext_ = false;
        language_ = "'";
    }
    const bool statement =
        pending_ == Pending::Exec || pending_ == Pending::SpExecuteSql || pending_ == Pending::SpExecuteSqlEquals;
    pending_ = Pending::None;
    if (statement && opening == Opening::Literal)
        StartRegion(false);
    if (!region_.active)
        return Text::Data;
    const bool first = region_.operands == 0;
    if (!Operand() || opening == Opening::Name)
        return Text::Data;
    return first && (language_.empty() || IsSqlLanguage(language_)) ? Text::Code : Text::Unfollowable;
}

bool SqlCodeTexts::InCodeExpression() const
{
    if (pending_ == Pending::SpExecuteSql || pending_ == Pending::SpExecuteSqlEquals)
        return true;
    return region_.active && (region_.parenthesized || region_.expectOperand || depth_ > region_.depth);
}

void SqlCodeTexts::FinishWord()
{
    if (word_.empty())
        return;
    const std::string word = std::move(word_);
    word_.clear();
    Word(word);
}

void SqlCodeTexts::Word(const std::string& word)
{
    if (++statementWords_ == 1)
        firstWord_ = word;
    if ((firstWord_ == "create" || firstWord_ == "replace") && statementWords_ <= 4 &&
        (word == "function" || word == "procedure"))
        routine_ = true;
    // LANGUAGE and its name may stand before a DO block's body.
    const bool beforeBody = region_.active && region_.operands == 0;
    if (languageNext_) {
        languageNext_ = false;
        language_ = word;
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

    if (spExecuteSql_ && word == "@stmt") {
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
    spExecuteSql_ = (spExecuteSql_ && pending_ != Pending::Exec) || word == "sp_executesql";
    if (word == "sp_executesql")
        pending_ = Pending::SpExecuteSql;
    else if (word == "prepare")
        pending_ = Pending::Prepare;
    else if ((word == "do" && statementWords_ == 1) || (word == "as" && routine_ && depth_ == 0))
        StartRegion(false, true);
}

void SqlCodeTexts::Sign(char c)
{
    if (c == ';') {
        EndStatement();
        return;
    }
    if (c == '(')
        ++depth_;
    else if (c == ')' && depth_ > 0)
        --depth_;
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
    firstWord_.clear();
    routine_ = languageNext_ = spExecuteSql_ = false;
    language_.clear();
    pending_ = Pending::None;
    region_ = {};
}
