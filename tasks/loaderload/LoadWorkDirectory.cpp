/*
 * Chooses the directory for a loader's result file from the connection that the repository names
 * for the table. The scheduler's own work directory is the fallback, and the two failure texts
 * come from the caller, so load and retro tables share the code.
 */
#include "tasks/loaderload/LoadWorkDirectory.h"

#include "common/PathText.h"
#include "repository/LoadTableReads.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"

bool ReadLoadWorkDirectory(TaskContext& context, const WorkDirectoryLookup& lookup, std::string& workDirectory)
{
    SessionRead read = ThreadStatement(context);
    const SessionRows<WorkDirectoryRow> rows = ReadWorkDirectory(
        read, RepositoryNamingOf(context.settings), lookup.table, lookup.withConnectionType, context.objectKeyField);
    if (rows.Failed(SessionStep::Execute)) {
        FailLookup(context, "Load table lookup error", rows.failure->error, lookup.executeFailure);
        return false;
    }
    const std::string& schedulerDirectory = context.settings.workDirectory;
    // Set before the loop, so a query that returns no row leaves this default. With several rows
    // the last one decides.
    workDirectory = schedulerDirectory;
    for (const WorkDirectoryRow& row : rows.rows) {
        const bool schedulerHost =
            lookup.withConnectionType && (row.connectionType == 'U' || row.connectionType == 'H');
        // A connection without a directory would put the file at the root
        // of the file system, where the loader cannot write it.
        workDirectory = schedulerHost || TrimRight(row.directory).empty() ? schedulerDirectory
                                                                          : EnsureTrailingPathSeparator(row.directory);
    }
    // Tested after the loop, when workDirectory may already hold a value, so callers may use it
    // only when the function returns true.
    if (rows.failure) {
        FailLookup(context, "Load table fetch lookup error", rows.failure->error, lookup.fetchFailure);
        return false;
    }
    return true;
}
