#include "tasks/loaderload/LoadWorkDirectory.h"

#include <array>
#include <cstring>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/PathText.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"

using namespace Quorix::Odbc;

namespace {

bool Fail(TaskContext& context, const char* what, const char* message)
{
    FailLookup(context, what, message);
    ReleaseStatement(context);
    return false;
}

// "SELECT dc_work_dir [, dc_type] FROM" the table joined with
// qx_dbc_connect on its connection column, for the task's object.
std::string WorkDirectoryQuery(const TaskContext& context, const WorkDirectoryLookup& lookup)
{
    const TaskSettings& settings = context.settings;
    const std::int32_t objectKey = context.objectKeyField;
    std::string query = lookup.withConnectionType ? "SELECT dc_work_dir , dc_type FROM " : "SELECT dc_work_dir FROM ";
    if (settings.repositoryType == DatabaseType::SqlServer || settings.repositoryType == DatabaseType::Db2)
        query += RepositoryTablePrefix(settings) + lookup.table + " LEFT OUTER JOIN " +
            RepositoryTablePrefix(settings) + "qx_dbc_connect" +
            Format("  ON %s = dc_obj_key  where %s = %d", lookup.connectionColumn, lookup.keyColumn, objectKey);
    else
        query += Format("%s, qx_dbc_connect where %s = %d and %s = dc_obj_key (+) ", lookup.table, lookup.keyColumn,
                        objectKey, lookup.connectionColumn);
    return query + RepositoryStatementEnd(settings);
}

}  // namespace

bool ReadLoadWorkDirectory(TaskContext& context, const WorkDirectoryLookup& lookup, std::string& workDirectory)
{
    ReleaseStatement(context);
    std::array<char, 257> directory {};
    std::array<char, 2> type {};
    SQLLEN directoryIndicator = 0;
    SQLLEN typeIndicator = 0;
    Quorix::Rdbms::SessionStatement& statement = context.statement;
    statement.BindColumn(1, SQL_C_CHAR, directory.data(), directory.size(), &directoryIndicator);
    if (lookup.withConnectionType)
        statement.BindColumn(2, SQL_C_CHAR, type.data(), type.size(), &typeIndicator);
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(WorkDirectoryQuery(context, lookup))))
        return Fail(context, "Load table lookup error", lookup.executeFailure);

    const std::string& schedulerDirectory = context.settings.workDirectory;
    workDirectory = schedulerDirectory;
    for (;;) {
        const SQLRETURN rc = statement.Fetch();
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            return Fail(context, "Load table fetch lookup error", lookup.fetchFailure);
        const std::string found = directoryIndicator == SQL_NULL_DATA
            ? std::string()
            : std::string(directory.data(), strnlen(directory.data(), directory.size()));
        const char letter = typeIndicator == SQL_NULL_DATA ? '\0' : type[0];
        const bool schedulerHost = lookup.withConnectionType && (letter == 'U' || letter == 'H');
        // A connection without a directory would put the file at the root
        // of the file system, where the loader cannot write it.
        workDirectory =
            schedulerHost || TrimRight(found).empty() ? schedulerDirectory : EnsureTrailingPathSeparator(found);
    }
    ReleaseStatement(context);
    return true;
}
