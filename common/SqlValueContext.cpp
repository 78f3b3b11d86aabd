#include "common/SqlValueContext.h"

#include <cctype>

namespace {

using Place = SqlTextReader::Place;
using Backslash = SqlTextReader::Backslash;

constexpr const char* OnlyPlainAfterIt = ", which the scheduler cannot read for certain on this database; only a "
                                         "number, a plain name or a list of them can stand after it";
constexpr const char* OnlyPlain = "only letters, digits and _ . / : , + - @ % can stand there";

[[noreturn]] void Refuse(std::string_view name, const std::string& reason)
{
    SqlTextReader::Refuse(name, reason);
}

// A number or a plain name: letters, digits, _ . # after an optional sign.
bool IsPlainSqlWord(std::string_view word)
{
    if (!word.empty() && (word.front() == '-' || word.front() == '+'))
        word.remove_prefix(1);
    if (word.empty())
        return false;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (!std::isalnum(byte) && c != '_' && c != '.' && c != '#'))
            return false;
    }
    return true;
}

// A number: an optional sign, then digits with perhaps a decimal point.
bool IsSqlNumber(std::string_view word)
{
    if (!word.empty() && (word.front() == '-' || word.front() == '+'))
        word.remove_prefix(1);
    bool digits = false;
    bool point = false;
    for (const char c : word) {
        if (c == '.' && !point)
            point = true;
        else if (std::isdigit(static_cast<unsigned char>(c)) != 0)
            digits = true;
        else
            return false;
    }
    return digits;
}

// Items separated by commas, each comma perhaps followed by blanks, each
// item as `item` says.
bool IsCommaList(std::string_view value, bool (*item)(std::string_view))
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        if (!item(value.substr(start, comma == std::string_view::npos ? comma : comma - start)))
            return false;
        if (comma == std::string_view::npos)
            return true;
        start = comma + 1;
        while (start < value.size() && value[start] == ' ')
            ++start;
    }
}

// Nothing, or plain words separated by commas: what may stand unquoted
// ("FROM $Ptable$").
bool IsBareValue(std::string_view value)
{
    return value.empty() || IsCommaList(value, IsPlainSqlWord);
}

// Numbers separated by commas: what may stand where a value does
// ("id = $Pmax$", "id IN ($Pids$)").
bool IsNumberList(std::string_view value)
{
    return IsCommaList(value, IsSqlNumber);
}

// Each of the characters written twice.
std::string Doubled(std::string_view value, std::string_view characters)
{
    std::string written;
    for (const char c : value) {
        if (characters.find(c) != std::string_view::npos)
            written += c;
        written += c;
    }
    return written;
}

// A backslash before each backslash and quote (Hive's strings).
std::string BackslashEscaped(std::string_view value, char quote)
{
    std::string written;
    for (const char c : value) {
        if (c == '\\' || c == quote)
            written += '\\';
        written += c;
    }
    return written;
}

// Line ends become blanks, so that the value stays in its line comment.
std::string OnOneLine(std::string_view value)
{
    std::string written(value);
    for (char& c : written)
        if (c == '\n' || c == '\r')
            c = ' ';
    return written;
}

// A blank around each '*' and '/', so that the value neither ends the block
// comment it stands in nor opens one inside it.
std::string InBlockComment(std::string_view value)
{
    std::string written;
    if (!value.empty() && (value.front() == '*' || value.front() == '/'))
        written += ' ';
    for (const char c : value) {
        written += c;
        if (c == '*' || c == '/')
            written += ' ';
    }
    return written;
}

}  // namespace

SqlValueContext::SqlValueContext(StatementDatabase database) : reader_(std::move(database))
{
}

void SqlValueContext::Read(std::string_view text)
{
    reader_.ReadText(text);
}

std::string SqlValueContext::Write(std::string_view value, std::string_view name, std::string_view)
{
    const std::string written = Written(value, name);
    reader_.ReadValue(written, name);
    return written;
}

std::string SqlValueContext::Written(std::string_view value, std::string_view name)
{
    const std::string plain(value);
    // A name where a value stands would be read as a column: "batch = batch".
    if (!value.empty() && reader_.StandsAsValue() && !IsNumberList(value))
        Refuse(name,
               "cannot stand unquoted in the statement where a value stands: only a number or a list of numbers "
               "separated by commas can; write its token inside quotes ('$P" +
                   std::string(name) + "$') to use it as a text");
    if (!reader_.Unsure().empty()) {
        if (!IsBareValue(value))
            Refuse(name,
                   "cannot stand where its token stands: the statement before it holds " + reader_.Unsure() +
                       OnlyPlainAfterIt);
        return plain;
    }
    if (reader_.AfterEscapingBackslash())
        Refuse(name,
               "cannot stand right after a backslash in quoted text that reads backslash escapes: the backslash "
               "would escape the value's first character");
    const bool backslash = value.find('\\') != std::string_view::npos;
    switch (const Place place = reader_.Where()) {
    case Place::Code:
        if (!IsBareValue(value))
            Refuse(name,
                   "cannot stand unquoted in the statement: only a number, a plain name or a list of them separated "
                   "by commas can; write its token inside quotes ('$P" +
                       std::string(name) + "$') to use it as a text");
        return plain;
    case Place::Literal:
    case Place::QuotedName: {
        const char quote = place == Place::Literal ? '\'' : '"';
        if (reader_.HiveStrings())
            return BackslashEscaped(value, quote);
        if (backslash) {
            switch (reader_.BackslashReading()) {
            case Backslash::Ordinary: break;
            case Backslash::Escape:
                Refuse(name,
                       "cannot stand in this literal: it holds a backslash, which a plain literal of this "
                       "PostgreSQL-family connection reads as an escape (its session reports "
                       "standard_conforming_strings off); write the literal as E'...' to pass the value");
            case Backslash::Unknown:
                if (reader_.DatabaseFamily() == SqlTextReader::Family::PostgreSql && reader_.AfterEarlierStatement())
                    Refuse(name,
                           "cannot stand in this literal: it holds a backslash, which a plain literal of this "
                           "PostgreSQL-family connection may read as an escape (a statement before it in the same "
                           "text may change standard_conforming_strings); write the literal as E'...' to pass the "
                           "value");
                Refuse(name,
                       reader_.DatabaseFamily() == SqlTextReader::Family::PostgreSql
                           ? "cannot stand in this literal: it holds a backslash, which a plain literal of this "
                             "PostgreSQL-family connection may read as an escape (its session does not report "
                             "standard_conforming_strings on); write the literal as E'...' to pass the value"
                           : "cannot stand in this quoted text: it holds a backslash, and how this database reads a "
                             "backslash there is not known");
            }
        }
        return Doubled(value, std::string_view(&quote, 1));
    }
    case Place::EscapeLiteral: return Doubled(value, "'\\");
    case Place::BitLiteral:
        if (!IsPlainValue(value, false))
            Refuse(name, std::string("cannot stand in a B'...' or X'...' literal: ") + OnlyPlain);
        return plain;
    case Place::UnicodeLiteral:
    case Place::UnicodeName:
        if (!IsPlainValue(value, false))
            Refuse(name, std::string("cannot stand in a U&'...' text: ") + OnlyPlain);
        return plain;
    case Place::BracketName: return Doubled(value, "]");
    case Place::BacktickName: return Doubled(value, "`");
    case Place::DollarQuote:
        if (value.find('$') != std::string_view::npos)
            Refuse(name, "cannot stand in a dollar-quoted string: it holds a $, which could end it");
        return plain;
    case Place::QLiteral:
        if (const std::string& delimiter = reader_.QLiteralDelimiter();
            !delimiter.empty() && value.find(delimiter) != std::string_view::npos)
            Refuse(name,
                   "cannot stand in this q-quoted literal: it holds the literal's closing delimiter " + delimiter);
        return plain;
    case Place::LineComment: return OnOneLine(value);
    case Place::BlockComment: return InBlockComment(value);
    }
    return plain;
}
