/*
 * Follows a PowerShell script as it is put together and decides how a value may stand at the place
 * reached. Read decodes script text and feeds it to Step, which keeps the kind of string or
 * comment in state_ and the last two characters; what lies outside strings and comments goes on to
 * StepCode. Write judges a value by that state and then reads what it wrote, so script text and
 * values have to be passed in script order. Nothing here clears unsure_ once it is set.
 */
#include "common/PowerShellValueContext.h"

#include "common/Utf8Codec.h"

namespace {

constexpr std::string_view PlainCharacters = "letters, digits and _ . / : , + - @ %";

// Has to cover the same characters that InsidePowerShellSingleQuotes doubles; otherwise the
// followed state and the written text would drift apart.
bool IsSingleQuote(char32_t c)
{
    return c == U'\'' || (c >= 0x2018 && c <= 0x201B);
}

bool IsDoubleQuote(char32_t c)
{
    return c == U'"' || (c >= 0x201C && c <= 0x201E);
}

bool IsBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f' || c == U'\v';
}

}  // namespace

std::string InsidePowerShellSingleQuotes(std::string_view value)
{
    std::string out;
    for (size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        if (c == '\'') {
            out += "''";
            continue;
        }
        // U+2018 to U+201B: E2 80 98 .. E2 80 9B in UTF-8.
        if (static_cast<unsigned char>(c) == 0xE2 && at + 2 < value.size() &&
            static_cast<unsigned char>(value[at + 1]) == 0x80 && static_cast<unsigned char>(value[at + 2]) >= 0x98 &&
            static_cast<unsigned char>(value[at + 2]) <= 0x9B) {
            const std::string_view quote = value.substr(at, 3);
            out += quote;
            out += quote;
            // Together with the loop's own step this passes the three bytes of the quote.
            at += 2;
            continue;
        }
        out += c;
    }
    return out;
}

void PowerShellValueContext::Read(std::string_view text)
{
    // The loop has no step of its own and relies on Decode to move the position forward. Bytes
    // that do not decode count as the replacement character, which is neither a quote nor a blank.
    for (std::size_t at = 0; at < text.size();)
        Step(Quorix::Utf8Codec::Decode(text, at).value_or(Quorix::Utf8Codec::ReplacementCharacter));
}

void PowerShellValueContext::Step(char32_t c)
{
    const char32_t previous = previous_;
    const char32_t beforePrevious = beforePrevious_;
    beforePrevious_ = previous_;
    previous_ = c;
    switch (state_) {
    case State::Single:
        if (IsSingleQuote(c))
            state_ = State::SingleQuoteSeen;
        return;
    case State::Double:
        if (c == U'`' || (previous == U'$' && (c == U'(' || c == U'{')))
            unsure_ = true;
        else if (IsDoubleQuote(c))
            state_ = State::DoubleQuoteSeen;
        return;
    case State::SingleQuoteSeen:
    case State::DoubleQuoteSeen: {
        // Two quotes in a row stand for one; one alone ends the string.
        const bool single = state_ == State::SingleQuoteSeen;
        if (single ? IsSingleQuote(c) : IsDoubleQuote(c)) {
            state_ = single ? State::Single : State::Double;
            return;
        }
        // The quote before c did end the string, so c is already code and goes on to StepCode: in
        // 'a'# the "#" follows a quote, not a blank, and sets unsure_.
        state_ = State::Code;
        break;
    }
    case State::LineComment:
        if (c == U'\n' || c == U'\r')
            state_ = State::Code;
        return;
    case State::BlockComment:
        if (c == U'>' && previous == U'#')
            state_ = State::Code;
        return;
    case State::Code: break;
    }
    StepCode(c, previous, beforePrevious);
}

void PowerShellValueContext::StepCode(char32_t c, char32_t previous, char32_t beforePrevious)
{
    if (c == U'`') {
        unsure_ = true;
    } else if (IsSingleQuote(c) || IsDoubleQuote(c)) {
        // "@'" and "@\"" open here-strings.
        unsure_ = unsure_ || previous == U'@';
        state_ = IsSingleQuote(c) ? State::Single : State::Double;
    } else if (c == U'#') {
        if (previous == U'<' && IsBlank(beforePrevious)) {
            state_ = State::BlockComment;
            // Without this the "#" of the opening "<#" would also serve as the "#" of a closing
            // "#>", and "<#>" would end the comment at once.
            previous_ = U'\0';
        } else if (IsBlank(previous)) {
            state_ = State::LineComment;
        } else {
            // "#" inside a word is part of the word.
            unsure_ = true;
        }
    } else if ((c == U'{' && previous == U'$') || (c == U'%' && previous == U'-' && beforePrevious == U'-')) {
        // "${...}" names may hold quotes; after "--%" the line is not
        // PowerShell's to read.
        unsure_ = true;
    }
}

std::string PowerShellValueContext::Write(std::string_view value, std::string_view name, const FollowingText&)
{
    std::string written;
    if (IsPlainValue(value, false)) {
        written = value;
    } else if (unsure_) {
        RefuseScriptValue(name,
                          "the script uses a backtick, a here-string or another form before it that the writer "
                          "does not follow, so only " +
                              std::string(PlainCharacters) + " can stand there");
    } else if (state_ != State::Single) {
        // A quote just seen inside the string counts as outside too, since only the next character
        // tells whether it ended the string.
        RefuseScriptValue(name, "outside a single-quoted string only " + std::string(PlainCharacters) + " can stand");
    } else if (value.find_first_of("\r\n") != std::string_view::npos) {
        RefuseScriptValue(name, "a line end cannot stand inside a single-quoted string");
    } else if (!Quorix::Utf8Codec::IsValid(value)) {
        RefuseScriptValue(name, "only valid UTF-8 text can stand inside a single-quoted string");
    } else {
        written = InsidePowerShellSingleQuotes(value);
    }
    // Doubled quotes lead from Single to SingleQuoteSeen and back, so the string is still open
    // after the value.
    Read(written);
    return written;
}
