/*
 * Decides whether names and pieces of SQL can go into a target statement unchanged, and quotes
 * identifiers. Names are read part by part between dots, while fragments are scanned character by
 * character with quoted text skipped whole. The functions that return a text report the first item
 * refused, and an empty result means none was. The checks look only at characters: they don't ask
 * whether an object exists or whether a fragment is valid SQL.
 */
#include "target/sql/TargetNames.h"

#include "common/DatabaseTypes.h"

namespace Quorix::TargetAccess {
namespace {
bool IsNameCharacter(unsigned char c)
{
    // Bytes from 0x80 up pass undecoded, which admits UTF-8 letters. The parameter is unsigned
    // because such bytes could be negative as plain char and fail the comparison.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
        c == '#' || c == '@' || c >= 0x80;
}

// The length of the part at the start of text, or npos when it is not one.
size_t PartLength(std::string_view text)
{
    // A quoted part ends at its first closing character, and doubling is not recognised: in [a]]b]
    // the part is [a], and IsSafeObjectName then refuses the name because no dot follows.
    if (!text.empty() && (text[0] == '"' || text[0] == '[')) {
        const char close = text[0] == '"' ? '"' : ']';
        const size_t end = text.find(close, 1);
        return end == std::string_view::npos ? std::string_view::npos : end + 1;
    }
    // Length 0 is a valid answer. It stands for an empty part, or for a character not allowed
    // here, which the caller refuses because it is not a dot.
    size_t length = 0;
    while (length < text.size() && IsNameCharacter(static_cast<unsigned char>(text[length])))
        ++length;
    return length;
}

bool IsLineSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

// The position after the quoted text that opens at text[start] and closes
// with `close` (a doubled close stands for itself), or npos when it does
// not close on its line.
size_t AfterQuoted(std::string_view text, size_t start, char close)
{
    // For 'a''b' opened at 0, the pair at 2 and 3 is skipped as one character and the quote at 5
    // closes, so the result is 6.
    for (size_t at = start + 1; at < text.size(); ++at) {
        // A line break ends a quoted literal where a block is cut into
        // statements.
        if (text[at] == '\n' || text[at] == '\r')
            return std::string_view::npos;
        if (text[at] != close)
            continue;
        if (at + 1 < text.size() && text[at + 1] == close) {
            ++at;
            continue;
        }
        return at + 1;
    }
    return std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}
// The name between open and close, a close inside it doubled.
std::string Enclosed(std::string_view name, char open, char close)
{
    std::string enclosed(1, open);
    for (const char c : name) {
        enclosed += c;
        if (c == close)
            enclosed += c;
    }
    return enclosed + close;
}
}  // namespace

std::string BracketIdentifier(std::string_view name)
{
    return Enclosed(name, '[', ']');
}

std::string QuotedIdentifier(int32_t databaseType, std::string_view name)
{
    if (databaseType == DatabaseType::SqlServer || databaseType == DatabaseType::ParallelDataWarehouse)
        return BracketIdentifier(name);
    return Enclosed(name, '"', '"');
}

bool IsSafeObjectName(std::string_view name)
{
    if (name.empty())
        return false;
    // Each round takes one part and the dot after it, so the text shrinks until it ends or is
    // refused. db..name passes as parts of length 2, 0 and 4.
    for (;;) {
        const size_t length = PartLength(name);
        if (length == std::string_view::npos)
            return false;
        name.remove_prefix(length);
        if (name.empty())
            return true;
        if (name[0] != '.')
            return false;
        name.remove_prefix(1);
    }
}

bool IsSafeNameList(std::string_view list)
{
    for (;;) {
        // Commas are found before quotes are considered, so [a,b] is cut into [a and b] and
        // refused. An empty entry, as after a trailing comma, is refused too.
        const size_t comma = list.find(',');
        if (!IsSafeObjectName(TrimBlanks(list.substr(0, comma))))
            return false;
        if (comma == std::string_view::npos)
            return true;
        list.remove_prefix(comma + 1);
    }
}

std::string FirstUnsafeFragment(std::initializer_list<StatementText> texts, std::string_view separator)
{
    // An empty text passes, since the scan finds nothing to refuse.
    for (const StatementText& text : texts)
        if (!IsSafeSqlFragment(text.text, separator))
            return std::string("The ") + text.what + " \"" + text.text + "\"";
    return {};
}

std::string FirstUnsafeNameList(std::initializer_list<StatementText> texts)
{
    // The test for empty is needed because IsSafeNameList refuses an empty list.
    for (const StatementText& text : texts)
        if (!text.text.empty() && !IsSafeNameList(text.text))
            return std::string("The ") + text.what + " \"" + text.text + "\"";
    return {};
}

std::string RefusedLoadNames(const std::string& tableName, const std::vector<std::string>& columns)
{
    if (!IsSafeObjectName(tableName))
        return "The load table name \"" + tableName + "\" cannot stand in a statement.";
    for (const std::string& column : columns)
        if (!IsSafeObjectName(column))
            return "The column name \"" + column + "\" of the load table " + tableName +
                " cannot stand in a statement.";
    return {};
}

bool IsSafeSqlFragment(std::string_view text, std::string_view separator)
{
    // The separator is looked for inside quotes as well, because cutting a text at its separator
    // takes no account of them.
    if (!separator.empty() && text.find(separator) != std::string_view::npos)
        return false;
    // This applies inside quotes too. Line breaks pass here, and AfterQuoted refuses those within
    // quoted text.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && !IsLineSpace(c)) || c == 0x7f)
            return false;
    int depth = 0;
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        // Jumping past the closing quote keeps its content out of the tests below, so the
        // semicolon in 'a;b' does no harm.
        if (c == '\'' || c == '"' || c == '[') {
            at = AfterQuoted(text, at, c == '[' ? ']' : static_cast<char>(c));
            if (at == std::string_view::npos)
                return false;
            continue;
        }
        // At the last character the pair is only one character long and matches none of the
        // two-character marks.
        const std::string_view pair = text.substr(at, 2);
        if (c == ';' || c == '{' || c == '}' || pair == "--" || pair == "/*" || pair == "*/")
            return false;
        // Stopping below zero matters: )( would end at depth 0, yet its first parenthesis would
        // close one opened by the surrounding statement.
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
        ++at;
    }
    return depth == 0;
}

}  // namespace Quorix::TargetAccess
