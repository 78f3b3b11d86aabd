/*
 * Collects trigger folders by running a query built for the schema, database type and parameter
 * name, and passing each row's two paths to AddTriggerFolders. An empty list is the answer both
 * when nothing is found and when the query cannot be built or run.
 */
#include "repository/CQxlMetaCom.h"

#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryStatement.h"
#include "repository/TriggerFolders.h"

using namespace odbc;

namespace {
constexpr size_t PathBufferSize = 1025;
}

std::vector<std::string> CQxlMetaCom::GetTriggerFolders(std::string_view parameterName)
{
    std::vector<std::string> folders;
    const auto settings = GetMetaSettings();
    const std::optional<std::string> query =
        TriggerFoldersQuery(settings->MetaSchema, settings->MetaDatabaseType, parameterName);
    if (!query)
        return folders;
    // Unchecked: folders that cannot be read are none, and a path from
    // outside then names no folder of its own.
    RepositoryStatement statement(*this);
    if (!statement.Acquired() || !SQL_SUCCEEDED(statement.Statement().ExecuteDirect(*query)))
        return folders;
    BoundText filePath(PathBufferSize);
    BoundText triggerPath(PathBufferSize);
    statement.Bind(1, filePath);
    statement.Bind(2, triggerPath);
    // The end of the data and a fetch error both end the loop, so folders gathered before an error
    // are still returned.
    while (SQL_SUCCEEDED(statement.Statement().Fetch()))
        AddTriggerFolders(folders, filePath.Value(), triggerPath.Value());
    return folders;
}
