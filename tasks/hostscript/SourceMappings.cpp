#include "tasks/hostscript/SourceMappings.h"

#include <vector>

#include "repository/ObjectLookupQueries.h"

using namespace Quorix::Odbc;

bool HasSourceMappings(std::int32_t repositoryType, const std::string& metadataQualifier, std::int32_t parentObjectKey,
                       Quorix::Rdbms::SessionStatement& statement)
{
    SQLINTEGER count = 0;
    SQLLEN indicator = SQL_NULL_DATA;
    statement.BindColumn(1, SQL_C_SLONG, &count, sizeof count, &indicator);
    const std::string query = SourceMappingCountQuery(repositoryType, metadataQualifier, parentObjectKey);
    auto done = [&](bool result) {
        statement.Unbind();
        statement.CloseCursor();
        return result;
    };
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(query)))
        return done(false);
    std::int32_t value = 0;
    for (;;) {
        SQLRETURN rc = statement.Fetch();
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return done(false);
        value = indicator == SQL_NULL_DATA ? 0 : count;
    }
    return done(value != 0);
}
