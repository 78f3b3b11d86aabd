#include "common/SqlValueContext.h"

#include "common/SqlValueWords.h"

#include <cctype>

namespace {

using Place = SqlTextReader::Place;
using Backslash = SqlTextReader::Backslash;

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

// Items separated by commas, each comma perhaps followed by blanks, each
// item as `item` says.
template <typename Item> bool IsCommaList(std::string_view value, const Item& item)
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

// Nothing, or plain words separated by commas: what may stand where a name
// does ("FROM $Ptable$").
bool IsBareValue(std::string_view value)
{
    return value.empty() || IsCommaList(value, IsPlainSqlWord);
}

// A word SQL Server reads as a string where it stands as an argument of
// EXEC: letters, digits and _, not beginning with a digit, and not DEFAULT.
bool IsProcedureString(std::string_view word)
{
    if (word.empty() || std::isdigit(static_cast<unsigned char>(word.front())) != 0)
        return false;
    std::string lower;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || (std::isalnum(byte) == 0 && c != '_'))
            return false;
        lower += static_cast<char>(std::tolower(byte));
    }
    return lower != "default";
}

// The characters at the start of the text after a token that a value
// written there would run into, as one word with it.
std::string_view GluedAfter(std::string_view following)
{
    std::size_t end = 0;
    while (end < following.size()) {
        const auto byte = static_cast<unsigned char>(following[end]);
        if (byte < 0x80 && std::isalnum(byte) == 0 && byte != '_' && byte != '#' && byte != '.')
            break;
        ++end;
    }
    return following.substr(0, end);
}

// The token stands right before a qualified name's dot ("$Pschema$.t").
bool BeforeNameDot(std::string_view following)
{
    return following.size() > 1 && following[0] == '.' && std::isdigit(static_cast<unsigned char>(following[1])) == 0;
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

std::string SqlValueContext::Write(std::string_view value, std::string_view name, std::string_view following)
{
    const std::string written = Written(value, name, following);
    reader_.ReadValue(written, name);
    return written;
}

// Numbers and value words of the statement's database, separated by commas;
// where an EXEC argument stands on SQL Server, also words it reads as
// strings. A session of unknown kind is asked only where its answer
// decides: for a word that only the PostgreSQL family reads as a value.
bool SqlValueContext::IsValueList(std::string_view value)
{
    using Family = SqlTextReader::Family;
    const bool procedureArgument = reader_.StandsAsProcedureArgument();
    const auto values = [value, procedureArgument](Family family) {
        return IsCommaList(value, [family, procedureArgument](std::string_view item) {
            return IsSqlValueWord(item, family) || (procedureArgument && IsProcedureString(item));
        });
    };
    if (const auto known = reader_.FamilyOfType())
        return values(*known);
    if (values(Family::Unknown))
        return true;
    return values(Family::PostgreSql) && reader_.DatabaseFamily() == Family::PostgreSql;
}

// Those every session of the connection's type reads as values.
std::string SqlValueContext::ValueWords() const
{
    return SqlValueWordList(reader_.FamilyOfType().value_or(SqlTextReader::Family::Unknown));
}

std::string SqlValueContext::Written(std::string_view value, std::string_view name, std::string_view following)
{
    const std::string plain(value);
    // Where the reading is not certain, the value may land anywhere: in
    // code where a value stands, in quoted text, in a comment, right after
    // a '-'. Only what stands as data in each of them is taken.
    if (!reader_.Unsure().empty()) {
        if (!value.empty() && (value.find_first_of("+-") != std::string_view::npos || !IsValueList(value)))
            Refuse(name,
                   "cannot stand where its token stands: the statement before it holds " + reader_.Unsure() +
                       ", which the scheduler cannot read for certain on this database; only an unsigned number, one "
                       "of this database's value words (" +
                       ValueWords() + ") or a list of them can stand after it");
        return plain;
    }
    if (reader_.AfterEscapingBackslash())
        Refuse(name,
               "cannot stand right after a backslash in quoted text that reads backslash escapes: the backslash "
               "would escape the value's first character");
    const bool backslash = value.find('\\') != std::string_view::npos;
    switch (const Place place = reader_.Where()) {
    case Place::Code: WriteBare(value, name, following); return plain;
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
        // The server may read the string again as code: the body of a DO
        // block or a function.
        if (!IsPlainValue(value, true))
            Refuse(name,
                   std::string("cannot stand in a dollar-quoted string, which may be read again as code (a DO block "
                               "or a function body): ") +
                       OnlyPlain);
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

// A bare token: where the statement's grammar wants a name, a plain name
// stands; anywhere else only a value its database reads as one, together
// with the text it runs into on either side, so that no name is read as a
// column where a value stands ("batch = batch").
void SqlValueContext::WriteBare(std::string_view value, std::string_view name, std::string_view following)
{
    const std::string quoted = "; write its token inside quotes ('$P" + std::string(name) + "$') to use it as a text";
    if (value.empty())
        return;
    if (reader_.StandsAsName() || BeforeNameDot(following)) {
        if (!IsBareValue(value))
            Refuse(name,
                   "cannot stand unquoted in the statement where a name stands: only a number, a plain name "
                   "(letters, digits, _ . #) or a list of them separated by commas can" +
                       quoted);
        return;
    }
    const std::string word =
        std::string(reader_.WordBefore()) + std::string(value) + std::string(GluedAfter(following));
    if (!IsValueList(word))
        Refuse(name,
               "cannot stand unquoted in the statement where a value stands: only a number, one of this database's "
               "value words (" +
                   ValueWords() + ") or a list of them separated by commas can" + quoted);
}
