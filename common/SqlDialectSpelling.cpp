/*
 * Picks fixed spellings by database type and builds the final text from them. The function names
 * sit in one lower-case table, and capitals are applied only on the way out.
 */
#include "common/SqlDialectSpelling.h"

#include <cctype>

#include "common/DatabaseTypes.h"

namespace {

std::string Spelled(std::string text, SqlLetterCase letterCase)
{
    // Lower returns the text untouched, so it relies on the table being in lower case already.
    if (letterCase == SqlLetterCase::Upper) {
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

SqlFunctionNames SqlFunctionNamesFor(std::int32_t databaseType, SqlLetterCase letterCase)
{
    SqlFunctionNames names;
    switch (databaseType) {
    case DatabaseType::SqlServer: names = {"getdate()", "substring", "coalesce", "len"}; break;
    case DatabaseType::Db2: names = {"current timestamp", "substr", "coalesce", "length"}; break;
    case DatabaseType::Teradata: names = {"current_timestamp", "substr", "coalesce", "character_length"}; break;
    case DatabaseType::Oracle: names = {"sysdate", "substr", "nvl", "length"}; break;
    default: names = {"current_timestamp", "substr", "coalesce", "length"}; break;
    }
    return {Spelled(names.currentTimestamp, letterCase), Spelled(names.substring, letterCase),
            Spelled(names.coalesce, letterCase), Spelled(names.length, letterCase)};
}

std::string TypedNull(std::int32_t databaseType, const std::string& sqlType, SqlLetterCase letterCase)
{
    // The type stays outside Spelled and keeps its own letters: on DB2 in Upper, "Decimal(5,0)"
    // gives "CAST(NULL AS Decimal(5,0))". Elsewhere both type and letter case are ignored.
    return databaseType == DatabaseType::Db2 ? Spelled("cast(null as ", letterCase) + sqlType + ")" : "NULL";
}

std::string StatementEnd(std::int32_t databaseType)
{
    return databaseType == DatabaseType::Oracle || databaseType == DatabaseType::Hive ? "" : ";";
}
