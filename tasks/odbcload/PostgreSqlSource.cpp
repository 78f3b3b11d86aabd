#include "tasks/odbcload/PostgreSqlSource.h"

#include <utility>

#include "common/SqlTextReader.h"
#include "tasks/odbcload/PostgreSqlStatements.h"

using namespace Quorix::Odbc;

namespace {

bool IsComment(SqlTextReader::Place place)
{
    return place == SqlTextReader::Place::LineComment || place == SqlTextReader::Place::BlockComment;
}

}  // namespace

std::string_view StatementBody(std::string_view statement, StatementDatabase database)
{
    using Place = SqlTextReader::Place;
    SqlTextReader reader(std::move(database));
    // The end of the last character that is neither a blank, a semicolon
    // nor part of a comment, and the end before that one.
    std::size_t end = 0;
    std::size_t previousEnd = 0;
    Place before = Place::Code;
    for (std::size_t at = 0; at < statement.size(); ++at) {
        const char c = statement[at];
        reader.ReadText(statement.substr(at, 1));
        const Place after = reader.Where();
        if (IsComment(after) && before == Place::Code) {
            // The comment began with the character before this one.
            end = previousEnd;
        } else if (after == Place::Code && !IsComment(before) && c != ';' && c != ' ' && c != '\t' && c != '\r' &&
                   c != '\n') {
            previousEnd = end;
            end = at + 1;
        }
        before = after;
    }
    const bool closed = before == Place::Code || before == Place::LineComment;
    return closed && reader.Unsure().empty() ? statement.substr(0, end) : statement;
}

std::string PostgreSqlProbeStatement(const SourceRelation& relation)
{
    return relation.with + "SELECT * FROM " + relation.from + " LIMIT 0";
}

bool PostgreSqlDriverRewrites(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_GUID: return true;
    default: return false;
    }
}

bool PostgreSqlDriverTextHidesValues(SQLSMALLINT sqlType)
{
    return PostgreSqlDriverRewrites(sqlType) && sqlType != SQL_GUID && sqlType != SQL_TIME && sqlType != SQL_TYPE_TIME;
}

bool IsPostgreSqlCall(std::string_view statement, StatementDatabase database)
{
    return FirstCodeWord(statement, database) == "call";
}

bool PostgreSqlMayBeBoolean(SQLSMALLINT sqlType)
{
    return sqlType == SQL_BIT || sqlType == SQL_VARCHAR || sqlType == SQL_WVARCHAR;
}

std::string PostgreSqlBooleanProbe(const SourceRelation& relation, const std::vector<bool>& candidates)
{
    std::string types;
    std::string names;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string name = "c" + std::to_string(i + 1);
        names += (i ? ", " : "") + name;
        if (candidates[i])
            types += (types.empty() ? "(" : ", (") + std::to_string(i + 1) + ", pg_catalog.pg_typeof(q." + name + "))";
    }
    // One row whatever the statement reads: its columns NULL, of their
    // types. Each candidate's type, the domain it is of, and so on down to
    // its base type, in one recursive walk (no function takes every column:
    // a function takes at most 100 arguments).
    return relation.with + "SELECT b.n FROM (SELECT 1) AS one LEFT JOIN (SELECT * FROM " + relation.from +
        " LIMIT 0) AS q (" + names +
        ") ON true CROSS JOIN LATERAL (WITH RECURSIVE t (n, type) AS (SELECT c.n, c.type::pg_catalog.oid FROM "
        "(VALUES " +
        types +
        ") AS c (n, type) UNION ALL SELECT t.n, p.typbasetype FROM pg_catalog.pg_type AS p JOIN t ON "
        "p.oid = t.type WHERE p.typbasetype <> 0) SELECT t.n FROM t WHERE t.type = "
        "'pg_catalog.bool'::pg_catalog.regtype) AS b";
}

std::string PostgreSqlTextStatement(const SourceRelation& relation, const std::vector<bool>& asText,
                                    const std::vector<bool>& booleans)
{
    std::string list;
    std::string names;
    for (std::size_t i = 0; i < asText.size(); ++i) {
        const std::string name = "c" + std::to_string(i + 1);
        const std::string column = "q." + name;
        list += (i ? ", " : "") +
            (asText[i] ? "CAST(" + column + " AS varchar)"
                 : i < booleans.size() && booleans[i]
                 ? "CASE WHEN " + column + " THEN 't' WHEN NOT " + column + " THEN 'f' END"
                 : column);
        names += (i ? ", " : "") + name;
    }
    return relation.with + "SELECT " + list + " FROM " + relation.from + " (" + names + ")";
}
