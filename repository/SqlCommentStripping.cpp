#include "repository/SqlCommentStripping.h"

#include <string_view>

namespace {
constexpr std::string_view whiteSpace = " \t\r\n\v\f";

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(whiteSpace);
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(whiteSpace);
    return text.substr(first, last - first + 1);
}

// Index just past the quoted text that starts at `open`; a doubled quote
// stays inside. An unclosed quote runs to the end.
size_t EndOfQuoted(const std::string& text, size_t open)
{
    const char quote = text[open];
    size_t at = open + 1;
    while (at < text.size()) {
        if (text[at] == quote) {
            if (at + 1 < text.size() && text[at + 1] == quote) {
                at += 2;
                continue;
            }
            return at + 1;
        }
        ++at;
    }
    return text.size();
}

// Length of the line break (LF or CR LF) at `at`, 0 when there is none.
size_t LineBreakAt(const std::string& text, size_t at)
{
    if (text.compare(at, 2, "\r\n") == 0)
        return 2;
    if (at < text.size() && text[at] == '\n')
        return 1;
    return 0;
}

// Index just past a line comment starting at `start`: its line break goes
// too, and so does one more line break right behind it.
size_t EndOfLineComment(const std::string& text, size_t start)
{
    const auto lineFeed = text.find('\n', start + 2);
    if (lineFeed == std::string::npos)
        return text.size();
    size_t end = lineFeed + 1;
    end += LineBreakAt(text, end);
    return end;
}
}  // namespace

std::string StripSqlComments(std::string text)
{
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\'' || c == '"') {
            const auto end = EndOfQuoted(text, at);
            result.append(text, at, end - at);
            at = end;
        } else if (text.compare(at, 2, "--") == 0) {
            at = EndOfLineComment(text, at);
        } else if (text.compare(at, 2, "/*") == 0) {
            const auto close = text.find("*/", at + 2);
            if (close == std::string::npos) {
                result.append(text, at);
                break;
            }
            // Only the innermost comment goes: the openers before it stay as text.
            auto opener = at;
            for (auto inner = text.find("/*", opener + 2); inner != std::string::npos && inner < close;
                 inner = text.find("/*", opener + 2))
                opener = inner;
            result.append(text, at, opener - at);
            at = close + 2;
        } else {
            result += c;
            ++at;
        }
    }
    return Trim(result);
}
