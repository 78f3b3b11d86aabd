#include "common/SqlCodeValueRules.h"

#include "common/SqlCharacters.h"
#include "common/SqlVariableUses.h"
#include "common/SubstitutedValue.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace SqlCodeValueRules {

namespace {

using Family = SqlTextReader::Family;

[[noreturn]] void Refuse(std::string_view name, const std::string& reason)
{
    SqlTextReader::Refuse(name, reason);
}

// A value a shell reads as one word of its own text: sh reads none of
// letters, digits and _ . / : , + - @ %; cmd.exe none of letters, digits and
// _ . / : + - @ \ (a Windows path), where % expands a variable and , parts
// arguments.
bool IsShellWord(std::string_view value, unsigned shells)
{
    const bool sh = (shells & SqlVariableUses::Sh) != 0;
    const bool cmd = (shells & SqlVariableUses::Cmd) != 0;
    return std::all_of(value.begin(), value.end(), [sh, cmd](char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80)
            return false;
        if (std::isalnum(byte) != 0 || std::string_view("_./:+-@").find(c) != std::string_view::npos)
            return true;
        return (!cmd && (c == ',' || c == '%')) || (!sh && c == '\\');
    });
}

// One word of code, which no text around it makes more of: letters, digits
// and _ . / : + - @ %, with no -- in it and no - or / at either end.
bool IsCodeWord(std::string_view value)
{
    if (!value.empty() && (value.front() == '-' || value.front() == '/' || value.back() == '-' || value.back() == '/'))
        return false;
    return value.find("--") == std::string_view::npos && value.find(',') == std::string_view::npos &&
        IsPlainValue(value, false);
}

// How the database keeps a value data where a block joins it into a text it
// runs.
const char* JoinAdvice(std::optional<Family> family)
{
    switch (family.value_or(Family::Unknown)) {
    case Family::PostgreSql:
        return "quote it where it is joined (quote_literal(v), or format() with %L), or pass it with EXECUTE ... "
               "USING";
    case Family::Oracle:
        return "pass it with EXECUTE IMMEDIATE ... USING, or quote it where it is joined "
               "(DBMS_ASSERT.ENQUOTE_LITERAL(REPLACE(v, '''', '''''')))";
    case Family::TransactSql:
        return "pass it as a parameter of sp_executesql (N'... @p ...', N'@p nvarchar(4000)', @p = @v), or quote it "
               "where it is joined (QUOTENAME(@v, '''') for up to 128 characters)";
    case Family::Db2: return "pass it as a parameter: PREPARE the statement with a ? and EXECUTE it USING the variable";
    case Family::Teradata: return "double its quotes where it is joined (OREPLACE(v, '''', ''''''), inside quotes)";
    default:
        return "quote it with the database's function where it is joined, or bind it as a parameter of the "
               "statement run";
    }
}

// A value that holds a quote, backslash or line end, which a reading other
// than the one followed may take as code.
void RefuseQuotes(std::string_view value, std::string_view name, const char* why)
{
    if (value.find_first_of("'\"`\\\n\r") != std::string_view::npos)
        Refuse(name, std::string("cannot stand in this literal: ") + why);
}

}  // namespace

void RequireShellWord(std::string_view value, std::string_view name, unsigned shells)
{
    if (IsShellWord(value, shells))
        return;
    const bool sh = (shells & SqlVariableUses::Sh) != 0;
    const bool cmd = (shells & SqlVariableUses::Cmd) != 0;
    Refuse(name,
           std::string("cannot stand in a command that the database hands to a shell (COPY ... PROGRAM, a web "
                       "table's EXECUTE, xp_cmdshell, sp_OAMethod, an external script, a job's command, a procedure "
                       "named by a variable), however the value gets there: a quoting function or format()'s %L "
                       "quotes it for SQL, not for a shell; only letters, digits and ") +
               (sh && cmd ? "_ . / : + - @"
                    : cmd ? "_ . / : + - @ \\"
                          : "_ . / : , + - @ %") +
               " can stand there");
}

void RequireCodeWord(std::string_view value, std::string_view name, std::optional<Family> family)
{
    if (IsCodeWord(value))
        return;
    Refuse(name,
           std::string("cannot stand in this literal: the block joins its text as it stands into a text it runs "
                       "as code (a variable joined with || or +, a format() argument taken with %s, a text quoted "
                       "into one that runs it again), where the "
                       "value is code, not data; only one word of letters, digits and _ . / : + - @ % (no --) can "
                       "stand there; ") +
               JoinAdvice(family));
}

// Where the text run as code cannot be followed, only what reads the same
// as text, as code and inside any quotes: unsigned decimal digits (a 0x
// constant becomes text on SQL Server when joined to one).
void RequireDigits(std::string_view value, std::string_view name)
{
    if (std::all_of(value.begin(), value.end(), SqlCharacters::IsDigit))
        return;
    Refuse(name,
           "cannot stand where its token stands: it is part of a statement that the server runs from a text the "
           "scheduler cannot follow (texts joined with + or ||, a value of code joined to one, a body in a language "
           "other than SQL, or a variable's value assigned in a form it does not follow, such as SELECT ... INTO); "
           "only unsigned decimal digits can stand there; write the token inside the one text the server runs, "
           "quote it with the database's function where the text is built (quote_literal, QUOTENAME, "
           "DBMS_ASSERT.ENQUOTE_LITERAL), or bind it as a parameter of the statement run (EXECUTE ... USING, "
           "sp_executesql's parameters)");
}

// A value given to a statement run that runs a text itself (EXEC(@p),
// EXECUTE IMMEDIATE :1) may be run as code there, unseen.
void RefuseQuotesRunAgain(std::string_view value, std::string_view name)
{
    RefuseQuotes(value, name,
                 "it is a parameter of a statement that runs a text itself (EXEC(@p), EXECUTE IMMEDIATE :1), which "
                 "may run the value as code; a value there takes no quote, backslash or line end; have that "
                 "statement bind the value in turn (USING, sp_executesql's parameters)");
}

// Another server, perhaps of another kind, may read quotes and backslashes
// in its own way.
void RefuseQuotesElsewhere(std::string_view value, std::string_view name)
{
    RefuseQuotes(value, name,
                 "it is part of a statement that runs on another server (dblink, OPENQUERY, OPENROWSET, EXEC(...) "
                 "AT), whose reading of quotes and backslashes is not known, so a value there takes no quote, "
                 "backslash or line end; run the statement with its values as parameters (EXEC('... ?', value) AT "
                 "server) or build it with quote_literal() (dblink)");
}

void RequireAscii(std::string_view value, std::string_view name)
{
    if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return;
    Refuse(name,
           "cannot stand in this varchar text, which SQL Server runs again as code: it holds a character beyond "
           "ASCII, which a database whose collation is not UTF-8 may turn into a quote (U+FF07 and U+02BC become "
           "') before the text runs; write the text as N'...' (and a variable that holds it as nvarchar)");
}

}  // namespace SqlCodeValueRules
