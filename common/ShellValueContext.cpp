/*
 * Follows an sh script character by character and decides how a value can stand at the place
 * reached. Step keeps a stack, frames_, of the quotes, expansions, comments and here-documents
 * that are open and hands the character to the handler of the innermost one. Write asks Written
 * for the text to insert and then reads that text itself, so script and values have to come in
 * script order. A plain value is written literally; another one goes into environment_ and the
 * script gets a reference to its variable, so that the shell does not read the value as syntax.
 */
#include "common/ShellValueContext.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>

namespace {

constexpr std::string_view WordEnds = " \t\n;&|()<>";
// Reserved words after which another command starts; after "for" too, so
// that bash's "for ((" is read as arithmetic.
constexpr std::string_view CommandPrefixes[] = {"!",  "{",    "do",   "elif",  "else", "for",
                                                "if", "then", "time", "until", "while"};

bool EndsWord(char c)
{
    return WordEnds.find(c) != std::string_view::npos;
}

bool IsCommandPrefix(std::string_view word)
{
    return std::find(std::begin(CommandPrefixes), std::end(CommandPrefixes), word) != std::end(CommandPrefixes);
}

// An optional sign and digits.
bool IsWholeNumber(std::string_view value)
{
    // "-5" and "12" pass; "", "-" and "5+x" do not.
    if (!value.empty() && (value.front() == '+' || value.front() == '-'))
        value.remove_prefix(1);
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view WithoutLeadingTabs(std::string_view line, bool stripTabs)
{
    while (stripTabs && !line.empty() && line.front() == '\t')
        line.remove_prefix(1);
    return line;
}

// 16 hexadecimal digits the text of a script cannot know in advance.
std::string RandomNamePart()
{
    std::random_device device;
    const std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) | device();
    // Sixteen digits, kept at that width by the zero padding, and the closing NUL.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(bits));
    return text;
}

}  // namespace

// The bottom frame is a bare one without an opener. Closing brackets pop a bare frame only when it
// has an opener, so a stray ")" in the script leaves the stack with its last frame.
ShellValueContext::ShellValueContext() : frames_ {Frame(Kind::Bare)}, namePrefix_("QXL_PV_" + RandomNamePart() + "_")
{
}

void ShellValueContext::Read(std::string_view text)
{
    for (const char c : text) {
        // Stepped here and not in Step, because StepDelimiter calls Step once more for the
        // character that ends a delimiter; this way hereDocuments_ sees each character once.
        hereDocuments_.Step(c);
        Step(c);
    }
}

void ShellValueContext::Step(char c)
{
    if (delimiterState_ != DelimiterState::None) {
        StepDelimiter(c);
        return;
    }
    // Points into the vector frames_: after OpenFrame, CloseFrame or StartHereDocument it may no
    // longer be used, which is why the handlers return right after such a call.
    Frame& frame = frames_.back();
    const char previous = previous_;
    previous_ = c;
    // Is 1 for the first character inside the frame; StepSeparator tells "((" by it and StepBraced
    // the first character of a name.
    ++frame.length;
    if (escaped_ && frame.kind != Kind::Single && frame.kind != Kind::Comment &&
        !(frame.kind == Kind::HereDocument && frame.quoted)) {
        escaped_ = false;
        if (c == '\n' && frame.kind != Kind::Backquoted) {
            // A line continuation: the shell drops the backslash and the
            // newline, as if neither were there.
            atWordStart_ = wordStartBeforeEscape_;
            // With the "$" back in previous_, a "$" and a "(" that are split by a continuation
            // still open a substitution.
            previous_ = previousBeforeEscape_;
            // StepHereDocument has already added the backslash to the line; it has to go, or a
            // delimiter split over two lines would not compare equal.
            if (frame.kind == Kind::HereDocument && !frame.line.empty())
                frame.line.pop_back();
            return;
        }
        // An escaped character takes no part in a pair: in "\$(" the "$" must not open a
        // substitution with the "(".
        previous_ = '\0';
        atWordStart_ = false;
        if (frame.kind == Kind::HereDocument)
            frame.line += c;
        // The escaped character starts or continues a word, but the word can no longer be a
        // reserved one: \case is an ordinary command name.
        if (frame.kind == Kind::Bare) {
            if (!frame.inWord)
                frame.word.clear();
            frame.inWord = true;
            frame.plainWord = false;
        }
        return;
    }
    const bool expands = frame.kind == Kind::Bare || frame.kind == Kind::Double || frame.kind == Kind::Braced ||
        (frame.kind == Kind::HereDocument && !frame.quoted);
    // bash reads $'...' as one string with backslash escapes, sh as "$" and
    // a single-quoted string: from here on the two may see other places.
    twoReadings_ = twoReadings_ ||
        (previous == '$' && c == '\'' &&
         (frame.kind == Kind::Bare || (frame.kind == Kind::Braced && !frame.inDoubleQuotes)));
    if (expands && previous == '$' && (c == '(' || c == '{' || c == '[')) {
        atWordStart_ = false;
        Frame opened(c == '{' ? Kind::Braced : Kind::Bare);
        if (c == '{') {
            // Between double quotes a "'" in the braces is an ordinary character and opens no
            // string. The flag is handed down so that braces inside braces know it too.
            opened.inDoubleQuotes = frame.kind == Kind::Double || frame.kind == Kind::HereDocument ||
                (frame.kind == Kind::Braced && frame.inDoubleQuotes);
        } else {
            // "$[" is bash's old spelling of arithmetic.
            opened.opener = c;
            opened.depth = 1;
            opened.substitution = true;
            opened.arithmetic = c == '[';
            opened.commandStart = c == '(';
        }
        OpenFrame(std::move(opened));
        return;
    }
    switch (frame.kind) {
    case Kind::Comment:
        if (c == '\n') {
            frames_.pop_back();
            atWordStart_ = true;
            // The newline also ends the line for the frame below the comment: a new command can
            // start there and a pending here-document opens.
            StepSeparator(frames_.back(), c, previous);
        }
        return;
    case Kind::Single:
        if (c == '\'')
            CloseFrame();
        return;
    case Kind::Backquoted:
        // The command between backquotes is not followed, only its end is looked for; Written
        // therefore takes nothing but plain values anywhere inside.
        if (c == '\\')
            StartEscape(previous);
        else if (c == '`')
            CloseFrame();
        return;
    case Kind::HereDocument: StepHereDocument(frame, c, previous); return;
    case Kind::Double: StepInDoubleQuotes(frame, c, previous); return;
    case Kind::Braced: StepBraced(frame, c, previous); return;
    case Kind::Bare: StepBare(frame, c, previous); return;
    }
}

void ShellValueContext::StepBare(Frame& frame, char c, char previous)
{
    // Only the brackets count here: in "$[a[1]+2]" the depth goes 1, 2, 1, 0, and the last "]"
    // closes the frame.
    if (frame.opener == '[') {
        if (c == '[')
            ++frame.depth;
        else if (c == ']' && --frame.depth == 0)
            CloseFrame();
        return;
    }
    if (c == '#' && atWordStart_ && !frame.arithmetic) {
        OpenFrame(Frame(Kind::Comment));
        return;
    }
    if (EndsWord(c)) {
        // Has to come before StepSeparator, which asks commandStart: in "if(" it is the finished
        // word "if" that lets the "(" open a subshell.
        EndWord(frame);
        atWordStart_ = true;
        StepSeparator(frame, c, previous);
        return;
    }
    // Handled before atWordStart_ is cleared below, so that StartEscape saves the state from
    // before the backslash.
    if (c == '\\') {
        StartEscape(previous);
        return;
    }
    atWordStart_ = false;
    if (!frame.inWord) {
        frame.inWord = true;
        frame.word.clear();
        frame.plainWord = true;
    }
    // A word with a quote or an expansion in it is never taken for a reserved word, just as the
    // shell reads "case" in quotes as a plain name.
    if (c == '\'' || c == '"' || c == '`' || c == '$')
        frame.plainWord = false;
    else
        frame.word += c;
    switch (c) {
    case '\'': OpenFrame(Frame(Kind::Single)); return;
    case '"': OpenFrame(Frame(Kind::Double)); return;
    case '`': OpenFrame(Frame(Kind::Backquoted)); return;
    default: return;
    }
}

// A blank, a newline or one of ; & | ( ) < > in a bare frame.
void ShellValueContext::StepSeparator(Frame& frame, char c, char previous)
{
    if (frame.arithmetic) {
        // "<<" is a shift here, and parentheses only group.
        if (c == '(')
            ++frame.depth;
        else if (c == ')' && --frame.depth == 0)
            CloseParenthesis(frame);
        return;
    }
    // Null outside a case command; inside one it is the step of the innermost case.
    CaseStep* step = frame.cases.empty() ? nullptr : &frame.cases.back();
    switch (c) {
    case '\n':
        if (step == nullptr || *step == CaseStep::Body)
            frame.commandStart = true;
        EndLine();
        return;
    case ';':
    case '&':
        // ";;" (and bash's ";&") end a pattern's commands.
        if (step != nullptr && *step == CaseStep::Body && previous == ';')
            *step = CaseStep::Pattern;
        frame.commandStart = true;
        return;
    case '|': frame.commandStart = true; return;
    case '(':
        if (frame.opener == '(' && frame.length == 1) {
            frame.arithmetic = true;
            // The depth is now 2, one for each parenthesis: in "$((1+2))" the first ")" leaves 1
            // and the second closes the frame.
            ++frame.depth;
            return;
        }
        // The optional "(" before a pattern, as in "(a) ls;;", opens nothing; its ")" ends the
        // pattern like that of "a)".
        if (step != nullptr && *step == CaseStep::Pattern)
            return;
        if (frame.commandStart) {
            // A subshell; "((" opens arithmetic.
            Frame subshell(Kind::Bare);
            subshell.opener = '(';
            subshell.depth = 1;
            OpenFrame(std::move(subshell));
            return;
        }
        // Other parentheses, as in "f()", are counted so that their ")" does not close the "$(" or
        // subshell around them.
        if (frame.opener == '(')
            ++frame.depth;
        return;
    case ')':
        if (step != nullptr && *step == CaseStep::Pattern) {
            *step = CaseStep::Body;
            frame.commandStart = true;
            return;
        }
        if (frame.opener == '(' && --frame.depth == 0) {
            CloseParenthesis(frame);
            return;
        }
        // After the ")" of "f()" a command may start, so the "{" that follows is seen as a
        // reserved word.
        frame.commandStart = true;
        return;
    case '<':
        if (previous == '<') {
            delimiterState_ = DelimiterState::Start;
            delimiter_ = Frame(Kind::HereDocument);
        }
        return;
    default: return;
    }
}

// The word just read in a bare frame: reserved words move a case command
// through its steps and say where a command starts.
void ShellValueContext::EndWord(Frame& frame)
{
    // For "case $x in a) ls;; esac" the steps are: "case" pushes Subject, "$x" moves it to In,
    // "in" to Pattern, the ")" to Body and ";;" back to Pattern, where "esac" pops it. In a body
    // "esac" counts only where a command starts, so "echo esac" ends nothing.
    if (!frame.inWord)
        return;
    frame.inWord = false;
    if (frame.arithmetic)
        return;
    const bool plain = frame.plainWord;
    const std::string& word = frame.word;
    if (!frame.cases.empty()) {
        CaseStep& step = frame.cases.back();
        switch (step) {
        case CaseStep::Subject: step = CaseStep::In; return;
        case CaseStep::In:
            if (plain && word == "in")
                step = CaseStep::Pattern;
            return;
        case CaseStep::Pattern:
            if (plain && word == "esac") {
                frame.cases.pop_back();
                frame.commandStart = false;
            }
            return;
        case CaseStep::Body:
            if (plain && word == "esac" && frame.commandStart) {
                frame.cases.pop_back();
                frame.commandStart = false;
                return;
            }
            break;
        }
    }
    if (plain && frame.commandStart && word == "case") {
        frame.cases.push_back(CaseStep::Subject);
        frame.commandStart = false;
        return;
    }
    // Stays true through words such as "if" and "!", and turns false at the first ordinary word,
    // whose arguments are no commands.
    frame.commandStart = plain && frame.commandStart && IsCommandPrefix(word);
}

void ShellValueContext::StepBraced(Frame& frame, char c, char previous)
{
    if (frame.bracePart == BracePart::Name) {
        // A subscript (bash reads it as arithmetic), the name, then the
        // operator.
        if (c == '[') {
            // Stays set until the frame closes, so after a subscript the rest of the expansion
            // takes only whole numbers as well.
            frame.arithmetic = true;
            ++frame.depth;
            return;
        }
        if (frame.depth > 0) {
            if (c == ']')
                --frame.depth;
            return;
        }
        if (c == '}') {
            CloseFrame();
            return;
        }
        // The first character may be "#", "!" or a special parameter's sign.
        if (frame.length == 1)
            return;
        // A colon alone does not settle the operator: "${x:-w}" has a word after it, "${x:1:2}" an
        // offset. The next character decides in the Colon step. The operators in the last group
        // take a pattern, which Written has to quote even between double quotes.
        if (c == ':') {
            frame.bracePart = BracePart::Colon;
        } else if (std::string_view("-=?+@").find(c) != std::string_view::npos) {
            frame.bracePart = BracePart::Word;
        } else if (std::string_view("#%/^,").find(c) != std::string_view::npos) {
            frame.bracePart = BracePart::Word;
            frame.pattern = true;
        }
        return;
    }
    if (frame.bracePart == BracePart::Colon) {
        // There is no return here: the character that settles the operator is also read below, as
        // it may itself be a quote or the closing brace.
        frame.bracePart = BracePart::Word;
        // Bash's ${name:offset:length} reads arithmetic.
        if (std::string_view("-=?+").find(c) == std::string_view::npos)
            frame.arithmetic = true;
    }
    if (frame.inDoubleQuotes) {
        StepInDoubleQuotes(frame, c, previous);
        return;
    }
    switch (c) {
    case '\\': StartEscape(previous); return;
    case '\'': OpenFrame(Frame(Kind::Single)); return;
    case '"': OpenFrame(Frame(Kind::Double)); return;
    case '`': OpenFrame(Frame(Kind::Backquoted)); return;
    case '}': CloseFrame(); return;
    default: return;
    }
}

// Serves double-quoted strings and also braces that stand between double quotes. The frame's kind
// tells whether a quote closes the string or opens one inside the braces, and whether "}" means
// anything.
void ShellValueContext::StepInDoubleQuotes(Frame& frame, char c, char previous)
{
    switch (c) {
    case '\\': StartEscape(previous); return;
    case '`': OpenFrame(Frame(Kind::Backquoted)); return;
    case '"':
        if (frame.kind == Kind::Double)
            CloseFrame();
        else
            OpenFrame(Frame(Kind::Double));
        return;
    case '}':
        if (frame.kind == Kind::Braced)
            CloseFrame();
        return;
    default: return;
    }
}

void ShellValueContext::StepHereDocument(Frame& frame, char c, char previous)
{
    if (c == '\n') {
        if (WithoutLeadingTabs(frame.line, frame.stripTabs) == frame.delimiter) {
            // A plain value is written into a here-document as it is, so "EOF" alone on a line
            // would end one opened with <<EOF. That shows only at the newline, so the refusal can
            // come from a later Read and not from the Write that placed the value.
            if (!frame.lineValueName.empty())
                RefuseScriptValue(frame.lineValueName, "a line of the value would end the here-document");
            CloseFrame();
            atWordStart_ = true;
            // With "cat <<A <<B" the text of B begins right after the line that ends A.
            StartHereDocument();
            return;
        }
        frame.line.clear();
        frame.lineValueName.clear();
        return;
    }
    frame.line += c;
    if (frame.quoted)
        return;
    if (c == '\\')
        StartEscape(previous);
    else if (c == '`')
        OpenFrame(Frame(Kind::Backquoted));
}

void ShellValueContext::StepDelimiter(char c)
{
    previous_ = c;
    if (delimiterState_ == DelimiterState::Start) {
        // In the Start step length only marks whether something has been read after "<<"; a third
        // "<" or the "-" counts just directly behind it.
        if (c == '<' && delimiter_.length == 0) {
            // "<<<": bash's here-string, read on its line.
            delimiterState_ = DelimiterState::None;
            previous_ = '\0';
            return;
        }
        if (c == '-' && !delimiter_.stripTabs && delimiter_.length == 0) {
            delimiter_.stripTabs = true;
            delimiter_.length = 1;
            return;
        }
        delimiter_.length = 1;
        if (c == ' ' || c == '\t')
            return;
        delimiterState_ = DelimiterState::Word;
    }
    if (delimiterEscaped_) {
        delimiterEscaped_ = false;
        delimiter_.delimiter += c;
        return;
    }
    if (delimiterQuote_ != '\0') {
        if (c == delimiterQuote_)
            delimiterQuote_ = '\0';
        else
            delimiter_.delimiter += c;
        return;
    }
    if (c == '\'' || c == '"') {
        delimiterQuote_ = c;
        delimiter_.quoted = true;
        return;
    }
    if (c == '\\') {
        delimiterEscaped_ = true;
        delimiter_.quoted = true;
        return;
    }
    if (!EndsWord(c)) {
        delimiter_.delimiter += c;
        return;
    }
    delimiterState_ = DelimiterState::None;
    // A quoted empty delimiter, as in <<'', is a real one: the first empty line ends its text.
    if (!delimiter_.delimiter.empty() || delimiter_.quoted)
        pendingHereDocuments_.push_back(delimiter_);
    // previous_ holds c itself by now; without this a single ";" after the delimiter would look
    // like ";;". The state has to be None already, or Step would hand the character straight back.
    previous_ = '\0';
    Step(c);
}

void ShellValueContext::OpenFrame(Frame frame)
{
    frames_.push_back(std::move(frame));
}

// Whatever follows a closed quote or expansion continues its word.
void ShellValueContext::CloseFrame()
{
    frames_.pop_back();
    atWordStart_ = false;
}

// The ")" that ends a frame opened by "$(" (inside a word) or by "(" (a
// command of its own).
void ShellValueContext::CloseParenthesis(const Frame& frame)
{
    // Read before CloseFrame destroys the frame. A "#" right after "$(...)" belongs to the word,
    // while one after a subshell's ")" starts a comment.
    const bool inWord = frame.substitution;
    CloseFrame();
    atWordStart_ = !inWord;
}

void ShellValueContext::StartEscape(char previous)
{
    escaped_ = true;
    wordStartBeforeEscape_ = atWordStart_;
    previousBeforeEscape_ = previous;
}

void ShellValueContext::EndLine()
{
    if (frames_.back().kind == Kind::Bare)
        StartHereDocument();
}

void ShellValueContext::StartHereDocument()
{
    if (pendingHereDocuments_.empty())
        return;
    // Oldest first, and one at a time: the texts follow each other in the order of their "<<" on
    // the line.
    frames_.push_back(pendingHereDocuments_.front());
    pendingHereDocuments_.erase(pendingHereDocuments_.begin());
}

bool ShellValueContext::AfterDollar() const
{
    const Frame& frame = frames_.back();
    const bool expands = frame.kind == Kind::Bare || frame.kind == Kind::Double || frame.kind == Kind::Braced ||
        (frame.kind == Kind::HereDocument && !frame.quoted);
    // A value here would be read as the name of a variable: "$" followed by the value x gives $x.
    return expands && !escaped_ && previous_ == '$';
}

// Walks from the innermost frame outwards. In "$((V+1))" a value at V is Direct; in "$(( $(echo V)
// ))" the command substitution is passed first, so it is Nested. Quotes in between change nothing.
ShellValueContext::Arithmetic ShellValueContext::ArithmeticAround() const
{
    // Through a command substitution the value is only as near as the
    // command's output.
    bool nested = false;
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
        if (frame->arithmetic)
            return nested ? Arithmetic::Nested : Arithmetic::Direct;
        nested = nested || frame->kind == Kind::Backquoted || (frame->kind == Kind::Bare && frame->opener != '\0');
    }
    return Arithmetic::None;
}

bool ShellValueContext::Within(Kind kind) const
{
    return std::any_of(frames_.begin(), frames_.end(), [kind](const Frame& frame) { return frame.kind == kind; });
}

std::string ShellValueContext::Write(std::string_view value, std::string_view name, std::string_view following)
{
    // Decided before the text is read, since it depends on the state in front of the value.
    const std::string written = Written(value, name, following);
    if (frames_.back().kind == Kind::HereDocument)
        frames_.back().lineValueName = name;
    Read(written);
    return written;
}

std::string ShellValueContext::Written(std::string_view value, std::string_view name, std::string_view following)
{
    const bool plain = IsPlainValue(value, true);
    if (delimiterState_ != DelimiterState::None) {
        if (!plain)
            RefuseScriptValue(name, "it stands in the word that ends a here-document");
        return std::string(value);
    }
    const Arithmetic arithmetic = ArithmeticAround();
    // Checked before plain values are let through, because a plain word such as x would be
    // evaluated as a variable there. An empty value is no whole number either.
    if (arithmetic == Arithmetic::Direct && !IsWholeNumber(value))
        RefuseScriptValue(name, "inside arithmetic only a whole number can stand");
    const Frame& frame = frames_.back();
    if (plain) {
        if (!value.empty())
            return std::string(value);
        // An empty value that is a whole bare word is no word at all; in any
        // other place of a bare word it keeps the word's shape.
        if (frame.kind != Kind::Bare || escaped_ || AfterDollar())
            return {};
        // With an empty value V, "cmd V x" gets nothing, while "--name=V" becomes --name='' and
        // "V.txt" becomes ''.txt.
        const bool wholeWord = atWordStart_ && (following.empty() || EndsWord(following.front()));
        return wholeWord ? std::string() : "''";
    }
    if (arithmetic == Arithmetic::Nested)
        RefuseScriptValue(name, "its text could reach the arithmetic around it");
    if (escaped_)
        RefuseScriptValue(name, "it stands right after a backslash");
    if (AfterDollar())
        RefuseScriptValue(name, "it stands right after a \"$\"");
    if (Within(Kind::Backquoted))
        RefuseScriptValue(
            name, "inside backquotes only letters, digits and _ . / : , + - @ % can stand (write $(...) instead)");
    if (twoReadings_)
        RefuseScriptValue(name, "the script uses $'...' before it, which sh and bash read differently");
    // The two trackers follow here-documents separately; it is enough that one of them sees the
    // place inside a text.
    if (Within(Kind::HereDocument) || hereDocuments_.InBody())
        RefuseScriptValue(name, "it stands in a here-document, whose text another program reads");
    if (frame.kind == Kind::Braced && frame.bracePart != BracePart::Word)
        RefuseScriptValue(name, "it stands in the name or the operator of a ${...} expansion");
    // Asked for only after the checks above, because it may add a variable to environment_.
    const std::string reference = Reference(value);
    switch (frame.kind) {
    // Closes the single-quoted string, adds the reference in double quotes and opens the string
    // again, since nothing is expanded between single quotes.
    case Kind::Single: return "'\"" + reference + "\"'";
    case Kind::Double: return reference;
    case Kind::Braced:
        // Quotes inside the braces keep a pattern's * ? [ and bash's & in a
        // replacement literal.
        return frame.inDoubleQuotes && !frame.pattern ? reference : "\"" + reference + "\"";
    // The quotes keep a value with blanks or a "*" one word.
    default: return "\"" + reference + "\"";
    }
}

// "${NAME}" of the variable that carries the value (one per distinct value).
std::string ShellValueContext::Reference(std::string_view value)
{
    // Equal values share a variable; a new one gets the next number, so the first name ends in 1.
    // The braces keep letters that follow in the script out of the name.
    auto same = std::find_if(environment_.begin(), environment_.end(),
                             [value](const auto& variable) { return variable.second == value; });
    if (same == environment_.end()) {
        environment_.emplace_back(namePrefix_ + std::to_string(environment_.size() + 1), std::string(value));
        // emplace_back may move the vector's contents, so the iterator is taken anew.
        same = environment_.end() - 1;
    }
    return "${" + same->first + "}";
}
