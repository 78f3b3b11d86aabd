/*
 * Writes a value so that sh reads it back as the same text; quoteMode picks one of three helpers,
 * which differ in the quoting that surrounds the result.
 */
#include "common/ShellEscaping.h"

#include <cctype>
#include <string_view>

namespace {

// Bytes of multi-byte characters are no shell syntax and stay whole.
bool IsSafeInBareWord(char c)
{
    return static_cast<unsigned char>(c) >= 0x80 || std::isalnum(static_cast<unsigned char>(c)) ||
        std::string_view("_./:=,+-@%").find(c) != std::string_view::npos;
}

std::string SingleQuoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the string is closed, an escaped
            // quote added and the string opened again: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string BareWord(const std::string& text)
{
    // Written as nothing, an empty value would vanish and the words after it would move up.
    if (text.empty())
        return "''";
    std::string out;
    for (const char c : text) {
        if (IsSafeInBareWord(c)) {
            out += c;
        } else if (c == '\n') {
            out += "'\n'";  // a backslash before a line break would join the lines
        } else {
            out += '\\';
            out += c;
        }
    }
    return out;
}

std::string InsideDoubleQuotes(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        // These keep a meaning between double quotes: a"$b becomes a\"\$b.
        if (c == '\\' || c == '$' || c == '`' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace

std::string EscapeForCommandShell(const std::string& text, int quoteMode, int /*caretContext*/, int /*bracketFlag*/,
                                  bool /*delayedExpansion*/)
{
    if (quoteMode == 1)
        return SingleQuoted(text);
    if (quoteMode == 0)
        return BareWord(text);
    return InsideDoubleQuotes(text);
}
