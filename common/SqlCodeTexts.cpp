#include "common/SqlCodeTexts.h"

#include "common/SqlCharacters.h"

#include <algorithm>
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

}  // namespace

bool SqlCodeTexts::IsSqlLanguage(const std::string& language)
{
    return language == "sql" || language == "plpgsql";
}

void SqlCodeTexts::FollowRunners(bool body)
{
    body_ = body;
    runners_.emplace(body);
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
    else if (IsBlank(c))
        lastSign_ = '\0';
    else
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
    lastSign_ = '\0';
    candidateLast_ = false;
    exec_.nameNext.clear();
    if (pending_ == Pending::ExecVariable)
        ResolveProcedureVariable(false);
    taker_.assignedTo.clear();
    taker_.run = taker_.ifLastArgument = taker_.formatString = taker_.inCall = taker_.runsItsTexts = false;
    taker_.shell = SqlTextRunners::NoShell;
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
    bool formatString = false;
    bool formatArgument = false;
    bool formatQuotes = false;
    if (call_.open && depth_ == call_.depth) {
        formatString = call_.format && call_.argumentStarts && call_.argument == 0;
        formatArgument = call_.format && call_.argument > 0;
        formatQuotes = formatArgument && formatString_ == FormatString::Whole && formatSpecs_.Quotes(call_.argument);
        call_.argumentStarts = false;
    }
    exec_.argumentStarts = false;
    if (languageNext_) {
        // LANGUAGE 'name': a form the scheduler does not follow.
        languageNext_ = false;
        language_ = "'";
    }
    const bool statement = pending_ == Pending::Exec || pending_ == Pending::OpenFor;
    pending_ = Pending::None;
    // A command for a shell, however the text around it is built.
    if (shell || shellArgument_ != SqlTextRunners::NoShell) {
        taker_.shell = shell ? SqlTextRunners::Sh : shellArgument_;
        return Text::Shell;
    }
    if (statement)
        StartRegion(false);
    // concat()'s texts, one after another, make the text run.
    const bool concatText = region_.active && region_.concat && depth_ == region_.depth + 1;
    if (region_.active) {
        region_.texts.Read(' ');
        taker_.run = region_.kind != RegionKind::Assign;
        taker_.inCall = concatText;
        taker_.assignedTo = region_.targets;
        taker_.shell = region_.texts.Found().shell;
        taker_.ifLastArgument = region_.ifLastArgument;
    }
    taker_.runsItsTexts = RunsItsTexts();
    if (quoting == Quoting::Open || formatQuotes)
        return Text::QuotingArgument;
    if (formatString) {
        formatSpecs_ = {};
        formatString_ = FormatString::Reading;
        taker_.formatString = true;
        taker_.inCall = true;
        if (!region_.active)
            return Text::FormatString;
        // format()'s result is the text the expression makes when format()
        // is all of it.
        if (!region_.format || region_.operands != 1 || depth_ != region_.depth + 1 ||
            (!language_.empty() && !IsSqlLanguage(language_)))
            return Text::Unfollowable;
        followed_ = followed_ || taker_.run;
        return Text::Code;
    }
    if (formatArgument && region_.active)
        return Text::FormatArgument;
    if (parameters_ && followed_ && !region_.active)
        return Text::Parameter;
    if (!region_.active)
        return Text::Data;
    const bool first = region_.operands == 0 || (concatText && !std::exchange(region_.concatText, true));
    if (!Operand()) {
        taker_.assignedTo.clear();
        taker_.run = taker_.ifLastArgument = taker_.inCall = false;
        taker_.shell = SqlTextRunners::NoShell;
        return Text::Data;
    }
    if (!first && join != Join::AfterOperator)
        return Text::Unfollowable;
    if (!language_.empty() && !IsSqlLanguage(language_))
        return Text::Unfollowable;
    continues_ = !first;
    elsewhere_ = region_.elsewhere || (continues_ && elsewhere);
    join_ = Join::AfterText;
    followed_ = followed_ || taker_.run;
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
    if (word.empty()) {
        call_.argumentStarts = exec_.argumentStarts = false;
        return;
    }
    const bool execArgument = exec_.kind != Procedure::None && depth_ == 0 && exec_.argumentStarts;
    lastSign_ = '\0';
    candidateLast_ = false;
    exec_.nameNext.clear();
    if (pending_ == Pending::ExecVariable)
        ResolveProcedureVariable(false);
    AfterFormatString('\0');
    join_ = Join::None;
    shellNext_ = (external_ && word == "execute") || word == "program";
    const Qualifier qualifier = dotAfterWord_ ? qualifier_ : Qualifier::None;
    dotAfterWord_ = false;
    lastWord_ = QualifierOf(word);
    quoting_ = IsQuotingFunction(word, qualifier == Qualifier::DbmsAssert) ? Quoting::Named : Quoting::None;
    if (call_.open && depth_ == call_.depth) {
        call_.argumentStarts = false;
        callLastWord_ = text;
    }
    NoteCall(word, qualifier);
    executes_ = executes_ || word == "exec" || word == "execute";
    parameters_ = parameters_ || (executes_ && word == "using");
    if (++statementWords_ == 1)
        creates_ = word == "create" || word == "replace";
    if (creates_ && statementWords_ <= 4 && (word == "function" || word == "procedure"))
        routine_ = true;
    if (creates_ && statementWords_ <= 4 && word == "web")
        external_ = true;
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
    if (region_.active && region_.kind == RegionKind::Body && region_.operands == 0)
        EndRegion(false);  // code, no text, follows: CREATE PROCEDURE p AS BEGIN ...
    // A word where a shell takes the argument is sent there; a word at a
    // procedure's argument start may name the argument.
    if (shellArgument_ != SqlTextRunners::NoShell)
        TellShell(text, shellArgument_);
    if (execArgument) {
        exec_.argumentStarts = false;
        if (word.front() == '@')
            exec_.nameNext = text;
    }
    if (region_.active && region_.kind != RegionKind::Body && (region_.cases > 0 || word == "case")) {
        CaseWord(text);
        return;
    }
    if (region_.active && Operand()) {
        OperandWord(text);
        return;
    }
    // A value bound to a statement that runs a text itself may be run there.
    if (parameters_ && boundRunsTexts_ && uses_ != nullptr)
        uses_->Taken(text, Use::Joined, SqlTextRunners::NoShell, false);
    NoteStatementWord(text);
    NoteProcedure(word);

    switch (std::exchange(pending_, Pending::None)) {
    case Pending::Exec:
        if (word == "immediate") {
            StartRegion(false);
            return;
        }
        // EXEC @p: the procedure @p names, unless EXEC @status = p.
        if (word.front() == '@') {
            pending_ = Pending::ExecVariable;
            procedureVariable_ = text;
            return;
        }
        // In a body EXECUTE runs the text any expression makes.
        if (body_) {
            StartRegion(false);
            Operand();
            OperandWord(text);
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
    case Pending::OpenCursor: pending_ = Pending::OpenCursorName; return;
    case Pending::OpenCursorName:
        if (word == "for")
            pending_ = Pending::OpenFor;
        return;
    case Pending::OpenFor:
        // OPEN c FOR a text: a query after FOR is no text.
        if (word != "select" && word != "with" && word != "values" && word != "execute") {
            StartRegion(false);
            Operand();
            OperandWord(text);
            return;
        }
        break;
    default: break;
    }
    if (word == "exec" || word == "execute" || word == "sysexecsql" || word == "admin_cmd")
        pending_ = Pending::Exec;
    else if (word == "prepare")
        pending_ = Pending::Prepare;
    else if (word == "open" && depth_ == 0)
        pending_ = Pending::OpenCursor;
    else if ((word == "do" && statementWords_ == 1) || (word == "as" && routine_ && depth_ == 0))
        StartRegion(false, RegionKind::Body);
}

void SqlCodeTexts::Sign(char c)
{
    const char before = std::exchange(lastSign_, c);
    const bool candidateLast = std::exchange(candidateLast_, false);
    if (c == ';') {
        EndStatement();
        return;
    }
    AfterFormatString(c);
    if (c == '(')
        ++depth_;
    else if (c == ')' && depth_ > 0)
        --depth_;
    // concat()'s comma joins its texts as || does.
    const bool concatComma = c == ',' && region_.active && region_.concat && depth_ == region_.depth + 1;
    join_ = (c == '+' || concatComma) && join_ == Join::AfterText ? Join::AfterOperator
        : c == '|' && join_ == Join::AfterText                    ? Join::AfterBar
        : c == '|' && join_ == Join::AfterBar                     ? Join::AfterOperator
                                                                  : Join::None;
    if (c == '(' && quoting_ == Quoting::Named)
        quotingDepth_ = depth_ - 1;
    quoting_ = c == '(' && quoting_ == Quoting::Named ? Quoting::Open : Quoting::None;
    if (quotingDepth_ >= 0 && depth_ <= quotingDepth_)
        quotingDepth_ = -1;
    shellNext_ = false;
    dotAfterWord_ = c == '.' && lastWord_ != Qualifier::None;
    qualifier_ = dotAfterWord_ ? lastWord_ : Qualifier::None;
    lastWord_ = Qualifier::None;
    // The argument a shell takes ends at its comma or its call's end.
    if ((c == ',' && depth_ == shellArgumentDepth_) || (c == ')' && depth_ < shellArgumentDepth_))
        StartShellArgument(SqlTextRunners::NoShell);
    // EXEC p @name = value: the argument is named.
    if (!exec_.nameNext.empty()) {
        std::string named = std::exchange(exec_.nameNext, {});
        if (c == '=' && depth_ == 0) {
            if (region_.active && region_.operands == 1 && region_.first == named)
                EndRegion(false);
            exec_.argumentName = std::move(named);
            StartExecArgument();
            return;
        }
    }
    if ((c == '=' || candidateLast) && NoteAssignment(c, before, candidateLast))
        return;

    bool callArgument = false;
    if (call_.known && !call_.open) {
        call_.open = c == '(';
        call_.depth = depth_;
        if (!call_.open)
            call_ = {};
        callArgument = call_.open;
    } else if (call_.open && depth_ < call_.depth) {
        call_ = {};
    } else if (call_.open && depth_ == call_.depth) {
        call_.argumentStarts = c == ',';
        if (c == ',') {
            ++call_.argument;
            callArgumentName_.clear();
            callArgument = true;
        } else if ((c == '>' && before == '=') || (c == '=' && before == ':')) {
            // name => value: the argument's own region, if any, begins after
            // its name.
            if (region_.active && region_.parenthesized && region_.depth == depth_ && region_.operands <= 1)
                EndRegion(false);
            callArgumentName_ = callLastWord_;
            call_.argumentStarts = true;
            callArgument = true;
        }
    }
    if (region_.active && region_.kind == RegionKind::Body && region_.operands == 0)
        EndRegion(false);
    if (region_.active) {
        if (c == ')') {
            if (region_.parenthesized && depth_ < region_.depth)
                EndRegion(true);
            else
                region_.expectOperand = false;
        } else if (c == ',' && depth_ == region_.depth) {
            // A call's argument that is not its last runs no statement.
            EndRegion(!region_.ifLastArgument);
        } else {
            // An operator (+, ||, ...) or an opening parenthesis; Teradata's
            // :v names a variable.
            region_.expectOperand = true;
            if (c != ':' || region_.operands > 0)
                Joins();
        }
    }
    if (c == ',' && depth_ == 0) {
        if (exec_.kind != Procedure::None) {
            ++exec_.argument;
            exec_.argumentName.clear();
            // sp_executesql's arguments after its statement and their
            // declarations are parameters.
            parameters_ = parameters_ || (exec_.kind == Procedure::Statement && exec_.argument >= 2);
            StartExecArgument();
        }
        if (listAssigns_) {
            candidateNext_ = true;
            candidate_.clear();
        }
    }
    if (callArgument)
        StartCallArgument();
    const Pending pending = std::exchange(pending_, Pending::None);
    if (c == '(' && pending == Pending::Exec)
        StartRegion(true);
    else if (pending == Pending::ExecVariable)
        ResolveProcedureVariable(c == '=');
}

bool SqlCodeTexts::Operand()
{
    if (!region_.parenthesized && depth_ == region_.depth && !region_.expectOperand) {
        EndRegion(true);
        return false;
    }
    if (region_.operands > 0)
        Joins();
    ++region_.operands;
    region_.expectOperand = false;
    return true;
}

// A word of the expression: inside the quoting function's parentheses it is
// quoted; as format()'s argument it is taken as its string says; as the
// first operand it may be the whole expression, which only what follows
// tells.
void SqlCodeTexts::OperandWord(const std::string& word)
{
    if (word == "case") {
        CaseWord(word);
        return;
    }
    if (region_.concat && depth_ == region_.depth + 1)
        region_.concatText = true;
    if (quotingDepth_ >= 0 && depth_ > quotingDepth_) {
        Tell(word, Use::Quoted);
        return;
    }
    if (call_.format && call_.open && depth_ == call_.depth) {
        const bool quoted =
            call_.argument > 0 && formatString_ == FormatString::Whole && formatSpecs_.Quotes(call_.argument);
        Tell(word, quoted ? Use::Quoted : Use::Joined);
        return;
    }
    if (region_.operands == 1 && depth_ == region_.depth && !region_.joined) {
        region_.first = word;
        region_.format = call_.format && !call_.open;
        region_.concat = word == "concat";
        return;
    }
    Tell(word, Use::Joined);
}

// A CASE expression is one operand of the expression, no text of its own:
// its texts and words are operands joined to more, up to its END.
void SqlCodeTexts::CaseWord(const std::string& word)
{
    Joins();
    region_.operands = std::max(region_.operands, 1);
    if (word == "case")
        ++region_.cases;
    else if (word == "end")
        --region_.cases;
    const bool keyword = word == "case" || word == "when" || word == "then" || word == "else" || word == "end";
    region_.expectOperand = word != "end";
    if (!keyword)
        Tell(word, Use::Joined);
}

void SqlCodeTexts::Tell(const std::string& word, Use use)
{
    if (uses_ == nullptr || word.empty())
        return;
    // Quoted into a text that runs its texts again, a value may be run.
    if (use == Use::Quoted && RunsItsTexts())
        use = Use::Joined;
    const unsigned shell = region_.texts.Found().shell;
    if (region_.active && region_.kind == RegionKind::Assign) {
        for (const std::string& target : region_.targets)
            uses_->Assigned(target, word, use, shell);
    } else {
        uses_->Taken(word, use, shell, region_.elsewhere);
    }
}

// The texts read so far of the expression run, and a quoted text after
// them, run a text themselves (EXECUTE ' || quote_literal(v)).
bool SqlCodeTexts::RunsItsTexts() const
{
    if (!region_.active || region_.kind == RegionKind::Body)
        return false;
    SqlTextRunners texts = region_.texts.Runners();
    texts.Read('\'');
    return texts.Found().text;
}

void SqlCodeTexts::TellShell(const std::string& word, unsigned shell)
{
    if (uses_ != nullptr)
        uses_->Taken(word, Use::Shell, shell, false);
}

void SqlCodeTexts::Joins()
{
    region_.joined = true;
    if (!region_.first.empty())
        Tell(std::exchange(region_.first, {}), Use::Joined);
}

void SqlCodeTexts::StartRegion(bool parenthesized, RegionKind kind)
{
    region_ = {};
    region_.active = true;
    region_.parenthesized = parenthesized;
    region_.kind = kind;
    region_.depth = depth_;
}

void SqlCodeTexts::EndRegion(bool told)
{
    if (told && !region_.first.empty() && !region_.joined)
        Tell(region_.first, Use::Whole);
    // Only a block's variables ask it (a value bound by USING may be run).
    if (uses_ != nullptr && region_.active && region_.kind == RegionKind::Run)
        boundRunsTexts_ = RunsItsTexts();
    region_ = {};
}

void SqlCodeTexts::End()
{
    FinishWord();
    FlushSign();
    if (pending_ == Pending::ExecVariable)
        ResolveProcedureVariable(false);
    EndStatement();
}

void SqlCodeTexts::EndStatement()
{
    EndRegion(true);
    depth_ = 0;
    statementWords_ = 0;
    creates_ = false;
    routine_ = languageNext_ = shellNext_ = dotAfterWord_ = executes_ = parameters_ = followed_ = external_ =
        boundRunsTexts_ = false;
    nameCount_ = 0;
    candidate_.clear();
    candidateNext_ = candidateLast_ = declaration_ = listAssigns_ = false;
    StartShellArgument(SqlTextRunners::NoShell);
    language_.clear();
    lastWord_ = qualifier_ = Qualifier::None;
    pending_ = Pending::None;
    exec_ = {};
    quoting_ = Quoting::None;
    quotingDepth_ = -1;
    join_ = Join::None;
    call_ = {};
    formatString_ = FormatString::None;
}
