#include "tasks/hostscript/SourceMappings.h"

#include <vector>

#include "common/DatabaseTypes.h"
#include "common/Format.h"

using namespace Quorix::Odbc;

bool HasSourceMappings(std::int32_t repositoryType, const std::string& metadataQualifier, std::int32_t parentObjectKey,
                       Quorix::Rdbms::SessionStatement& statement)
{
    SQLINTEGER count = 0;
    SQLLEN indicator = SQL_NULL_DATA;
    statement.BindColumn(1, SQL_C_SLONG, &count, sizeof count, &indicator);
    const bool db2 = repositoryType == DatabaseType::Db2;
    const std::string query = "SELECT COUNT(*) FROM " + (db2 ? metadataQualifier : "") +
        Format("qx_source_mapping_tab WHERE smt_parent_obj_key = %d", parentObjectKey) +
        (repositoryType == DatabaseType::Oracle ? "" : ";");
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
