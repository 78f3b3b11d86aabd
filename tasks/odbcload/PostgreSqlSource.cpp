#include "tasks/odbcload/PostgreSqlSource.h"

using namespace Quorix::Odbc;

namespace {

// The statement as a subquery: without the blanks and semicolons that end
// it, and on lines of its own, so that a comment on its last line ends
// there.
std::string Subquery(std::string_view statement)
{
    const std::size_t end = statement.find_last_not_of(" \t\r\n;");
    return "(\n" + std::string(statement.substr(0, end == std::string_view::npos ? 0 : end + 1)) + "\n) AS q";
}

}  // namespace

std::string PostgreSqlProbeStatement(std::string_view statement)
{
    return "SELECT * FROM " + Subquery(statement) + " LIMIT 0";
}

bool PostgreSqlDriverRewrites(SQLSMALLINT sqlType)
{
    switch (sqlType) {
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: return true;
    default: return false;
    }
}

std::string PostgreSqlTextStatement(std::string_view statement, const std::vector<bool>& asText)
{
    std::string list;
    std::string names;
    for (std::size_t i = 0; i < asText.size(); ++i) {
        const std::string name = "c" + std::to_string(i + 1);
        list += (i ? ", " : "") + (asText[i] ? "CAST(q." + name + " AS text)" : "q." + name);
        names += (i ? ", " : "") + name;
    }
    return "SELECT " + list + " FROM " + Subquery(statement) + " (" + names + ")";
}
