#include "common/ShellValueContext.h"

#include "common/ShellEscaping.h"
#include "common/TextReplace.h"

#include <cctype>

namespace {

constexpr std::string_view WordEnds = " \t\n;&|()<>";

std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    ReplaceAll(text, from, to);
    return text;
}

std::string_view WithoutLeadingTabs(std::string_view line, bool stripTabs)
{
    while (stripTabs && !line.empty() && line.front() == '\t')
        line.remove_prefix(1);
    return line;
}

}  // namespace

ShellValueContext::ShellValueContext() : frames_ {Frame(Kind::Bare)}
{
}

void ShellValueContext::Read(std::string_view text)
{
    for (const char c : text)
        Step(c);
}

void ShellValueContext::Step(char c)
{
    if (delimiterState_ != DelimiterState::None) {
        StepDelimiter(c);
        return;
    }
    Frame& frame = frames_.back();
    const char previous = previous_;
    previous_ = c;
    ++frame.length;
    if (escaped_ && frame.kind != Kind::Single && frame.kind != Kind::Comment &&
        !(frame.kind == Kind::HereDocument && frame.quoted)) {
        escaped_ = false;
        previous_ = '\0';
        atWordStart_ = false;
        if (frame.kind == Kind::HereDocument)
            frame.line += c;
        return;
    }
    const bool expands = frame.kind == Kind::Bare || frame.kind == Kind::Double || frame.kind == Kind::Braced ||
        (frame.kind == Kind::HereDocument && !frame.quoted);
    if (expands && previous == '$' && (c == '(' || c == '{')) {
        atWordStart_ = false;
        const bool inDoubleQuotes = frame.kind != Kind::Bare && !(frame.kind == Kind::Braced && !frame.inDoubleQuotes);
        frames_.emplace_back(c == '(' ? Kind::Bare : Kind::Braced);
        frames_.back().parentheses = c == '(' ? 1 : 0;
        frames_.back().inDoubleQuotes = inDoubleQuotes;
        return;
    }
    switch (frame.kind) {
    case Kind::Comment:
        if (c == '\n') {
            frames_.pop_back();
            EndLine();
        }
        return;
    case Kind::Single:
        if (c == '\'')
            frames_.pop_back();
        return;
    case Kind::Backquoted:
        if (c == '\\')
            escaped_ = true;
        else if (c == '`')
            frames_.pop_back();
        return;
    case Kind::HereDocument: StepHereDocument(frame, c); return;
    case Kind::Double: StepInDoubleQuotes(frame, c); return;
    case Kind::Braced:
        if (frame.inDoubleQuotes)
            StepInDoubleQuotes(frame, c);
        else
            StepUnquoted(frame, c);
        return;
    case Kind::Bare:
        if (c == '<' && previous == '<' && !frame.arithmetic) {
            delimiterState_ = DelimiterState::Start;
            delimiter_ = Frame(Kind::HereDocument);
            return;
        }
        if (c == '(' && frame.parentheses > 0) {
            // "$((" opens arithmetic; other parentheses nest in $( ... ).
            if (frame.length == 1)
                frame.arithmetic = true;
            ++frame.parentheses;
        }
        if (c == ')' && frame.parentheses > 0 && --frame.parentheses == 0) {
            frames_.pop_back();
            return;
        }
        StepUnquoted(frame, c);
        return;
    }
}

void ShellValueContext::StepUnquoted(Frame& frame, char c)
{
    const bool wordStart = atWordStart_;
    atWordStart_ = WordEnds.find(c) != std::string_view::npos;
    switch (c) {
    case '\\': escaped_ = true; return;
    case '\'': frames_.emplace_back(Kind::Single); return;
    case '"': frames_.emplace_back(Kind::Double); return;
    case '`': frames_.emplace_back(Kind::Backquoted); return;
    case '#':
        if (wordStart && frame.kind == Kind::Bare)
            frames_.emplace_back(Kind::Comment);
        return;
    case '}':
        if (frame.kind == Kind::Braced)
            frames_.pop_back();
        return;
    case '\n':
        if (frame.kind == Kind::Bare)
            EndLine();
        return;
    default: break;
    }
}

void ShellValueContext::StepInDoubleQuotes(Frame& frame, char c)
{
    switch (c) {
    case '\\': escaped_ = true; return;
    case '`': frames_.emplace_back(Kind::Backquoted); return;
    case '"':
        if (frame.kind == Kind::Double)
            frames_.pop_back();
        else
            frames_.emplace_back(Kind::Double);
        return;
    case '}':
        if (frame.kind == Kind::Braced)
            frames_.pop_back();
        return;
    default: break;
    }
}

void ShellValueContext::StepHereDocument(Frame& frame, char c)
{
    if (c == '\n') {
        if (WithoutLeadingTabs(frame.line, frame.stripTabs) == frame.delimiter) {
            if (!frame.lineValueName.empty())
                Refuse(frame.lineValueName, "a line of the value would end the here-document");
            frames_.pop_back();
            atWordStart_ = true;
            StartHereDocument();
            return;
        }
        frame.line.clear();
        frame.lineValueName.clear();
        return;
    }
    frame.line += c;
    if (!frame.quoted && c == '\\')
        escaped_ = true;
    else if (!frame.quoted && c == '`')
        frames_.emplace_back(Kind::Backquoted);
}

void ShellValueContext::StepDelimiter(char c)
{
    previous_ = c;
    if (delimiterState_ == DelimiterState::Start) {
        if (c == '-' && !delimiter_.stripTabs && delimiter_.length == 0) {
            delimiter_.stripTabs = true;
            delimiter_.length = 1;
            return;
        }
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
    if (WordEnds.find(c) == std::string_view::npos) {
        delimiter_.delimiter += c;
        return;
    }
    delimiterState_ = DelimiterState::None;
    if (!delimiter_.delimiter.empty() || delimiter_.quoted)
        pendingHereDocuments_.push_back(delimiter_);
    previous_ = '\0';
    Step(c);
}

void ShellValueContext::EndLine()
{
    if (frames_.size() == 1 || frames_.back().kind == Kind::Bare)
        StartHereDocument();
}

void ShellValueContext::StartHereDocument()
{
    if (pendingHereDocuments_.empty())
        return;
    frames_.push_back(pendingHereDocuments_.front());
    pendingHereDocuments_.erase(pendingHereDocuments_.begin());
}

std::string ShellValueContext::Write(std::string_view value, std::string_view name)
{
    if ((escaped_ || delimiterState_ != DelimiterState::None) && !IsPlainValue(value, true))
        Refuse(name,
               delimiterState_ != DelimiterState::None ? "it stands in the word that ends a here-document"
                                                       : "it stands right after a backslash");
    if (delimiterState_ != DelimiterState::None) {
        Read(value);
        return std::string(value);
    }
    Frame& frame = frames_.back();
    const std::string text(value);
    std::string written;
    switch (frame.kind) {
    case Kind::Single: written = Replaced(text, "'", "'\\''"); break;
    case Kind::Double: written = EscapeForCommandShell(text, 2, 0, 0, false); break;
    case Kind::Braced:
        // A "}" of the value must not end the ${...}.
        written = frame.inDoubleQuotes ? Replaced(EscapeForCommandShell(text, 2, 0, 0, false), "}", "\\}")
                                       : Replaced(EscapeForCommandShell(text, 0, 0, 0, false), "=", "\\=");
        break;
    case Kind::Bare:
        // "=" escaped too, so that a value at the start of a command is never
        // read as a variable assignment.
        written = escaped_ ? text : Replaced(EscapeForCommandShell(text, 0, 0, 0, false), "=", "\\=");
        break;
    case Kind::Backquoted:
        if (!IsPlainValue(value, true))
            Refuse(name, "inside backquotes only letters, digits and _ . / : , + - @ % can stand");
        written = text;
        break;
    case Kind::Comment: written = Replaced(text, "\n", "\n#"); break;
    case Kind::HereDocument: {
        std::string body = text;
        if (!frame.quoted) {
            body.clear();
            for (const char c : text) {
                if (c == '\\' || c == '$' || c == '`')
                    body += '\\';
                body += c;
            }
        }
        written = WriteIntoHereDocument(frame, std::move(body), name);
        break;
    }
    }
    if (!value.empty()) {
        escaped_ = false;
        previous_ = '\0';
        if (frame.kind == Kind::Bare || frame.kind == Kind::Braced)
            atWordStart_ = false;
    }
    return written;
}

std::string ShellValueContext::WriteIntoHereDocument(Frame& frame, std::string written, std::string_view name)
{
    std::size_t lineStart = 0;
    for (std::size_t end = written.find('\n'); end != std::string::npos; end = written.find('\n', lineStart)) {
        const std::string line =
            (lineStart == 0 ? frame.line : std::string()) + written.substr(lineStart, end - lineStart);
        if (WithoutLeadingTabs(line, frame.stripTabs) == frame.delimiter)
            Refuse(name, "a line of the value would end the here-document");
        lineStart = end + 1;
    }
    if (lineStart > 0)
        frame.line.clear();
    frame.line += written.substr(lineStart);
    frame.lineValueName = name;
    return written;
}

void ShellValueContext::Refuse(std::string_view name, const std::string& reason)
{
    throw SubstitutedValueRefused("The value of parameter \"" + std::string(name) +
                                  "\" cannot be written into the script where its token stands: " + reason);
}
