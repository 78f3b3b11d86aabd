/*
 * Builds the end of a refusal message from the place a token stands in, whether its value is a
 * list, and the database family. BareValueAdvice chooses the sentence, and QuotedName gives it the
 * quoted spelling with a note on letter case. Both work from their arguments alone and keep no
 * state.
 */
#include "common/SqlBareValueAdvice.h"

namespace {

using Family = SqlTextReader::Family;
using Place = SqlNamePlaces::Place;

// The token written as the database's quoted name, and how it reads the
// letter case of the name then.
std::string QuotedName(std::string_view token, Family family)
{
    const std::string written(token);
    switch (family) {
    case Family::TransactSql:
        return "[" + written + "] (SQL Server compares it by the database's collation, as it does an unquoted name)";
    case Family::Hive: return "`" + written + "` (Hive reads names in any letter case alike)";
    case Family::Teradata:
        return "\"" + written + "\" (Teradata compares names in any letter case alike, quoted or not)";
    case Family::Oracle:
    case Family::Db2:
        return "\"" + written +
            "\" (then its letter case counts, where an unquoted name is read in upper case: give the value in "
            "upper case to name the same object)";
    case Family::PostgreSql:
        return "\"" + written +
            "\" (then its letter case counts, where an unquoted name is read in lower case: give the value in "
            "lower case to name the same object)";
    case Family::Unknown: break;
    }
    // Family::Unknown ends here: double quotes, with a note that commits to neither upper nor
    // lower case.
    return "\"" + written +
        "\" (on most databases its letter case then counts, where an unquoted name is read in upper or lower case)";
}

}  // namespace

std::string BareValueAdvice(Place place, std::string_view token, bool list, Family family)
{
    const std::string quotedText = "'" + std::string(token) + "'";
    switch (place) {
    case Place::Keyword: return "";
    case Place::Values:
        return "; a text in the list is written in the value as a complete literal, any quote in it doubled "
               "('NSW','VIC')";
    case Place::Name:
        // Asked before the quoted name is offered, because quotes around a,b would name one object
        // called "a,b".
        if (list)
            return "; its value is a list, and one token names one object here: give each name a token of its own";
        return "; where a name is meant that needs quotes, write its token as a quoted name, " +
            QuotedName(token, family);
    case Place::Names:
        return "; where a name needs quotes, give it a token of its own, written as a quoted name, " +
            QuotedName(token, family);
    case Place::Value:
    case Place::Limit:
    case Place::Unknown: break;
    }
    // Values, limits and unknown places arrive here. The list case must return first, as the last
    // sentence advises quotes around the whole token.
    if (list)
        return "; its value is a list, which cannot stand where one value stands: give each item a token of its "
               "own, inside quotes where it is a text or a date, or as a quoted name, " +
            QuotedName(token, family) + ", where it names a column";
    // For the token $Pday$ this offers both '$Pday$' and, on Oracle, "$Pday$", because the place
    // does not tell whether a text or a name is meant.
    return "; write its token inside quotes (" + quotedText +
        ") where a text or a date is meant, or as a quoted name, " + QuotedName(token, family) +
        ", where a name is meant";
}
