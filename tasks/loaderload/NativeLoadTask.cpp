/*
 * Loads a table through the loader program, by one of two routes chosen by the repository's type.
 * The DB2 route ends with the loader run. The other first looks up the work directory, then runs
 * the loader and last performs the load actions, with the same directory for the result file and
 * the actions.
 */
#include "tasks/loaderload/NativeLoadTask.h"

#include <chrono>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/TaskSteps.h"
#include "tasks/loaderload/LoadActions.h"
#include "tasks/loaderload/LoadWorkDirectory.h"
#include "tasks/loaderload/LoaderLoadRun.h"

namespace {

constexpr auto ResultFileSettle = std::chrono::milliseconds(500);
constexpr const char* NativeReturnedLine = "Native ODBC Load returned %d for Job %d, Task %d, Seq %d";

}  // namespace

bool RunNativeLoad(TaskContext& context)
{
    TaskExchangeState& exchange = context.exchange;
    const TaskSettings& settings = context.settings;
    const std::int32_t objectKey = context.objectKeyField;
    exchange.flag = "REJOIN";
    // Provisional: RunLoaderLoad replaces it whether or not the loader starts.
    exchange.status = 1;

    if (settings.repositoryType == DatabaseType::Db2) {
        context.Log(LogLevel::Trace,
                    Format("DB2 Native ODBC based load called for Job %d, Task %d, Seq %d", context.task.jobKey,
                           context.task.taskKey, context.sequence));
        return RunLoaderLoad(context, Db2LoaderLoadRequest(context),
                             {"Loader call. Err:%d %-100s", NativeReturnedLine, "QxWrkAudit write error19."});
    }

    context.Log(LogLevel::Trace,
                Format("Native ODBC based load called for Job %d, Task %d, Seq %d", context.task.jobKey,
                       context.task.taskKey, context.sequence));
    std::string workDirectory;
    if (!ReadLoadWorkDirectory(context,
                               {LoadTableWorkDirectory, true, "Could not find load table in qx_load_tab. Failed ",
                                "Could not fetch load table from qx_load_tab. Failed "},
                               workDirectory))
        return false;
    // Only this route waits before reading the result file; the DB2 call leaves the wait at zero.
    if (!RunLoaderLoad(
            context, OdbcLoaderLoadRequest(context, workDirectory),
            {"QxlOdl call. Err:%d %-100s", NativeReturnedLine, "QxWrkAudit write error19.", ResultFileSettle}))
        return false;
    // A load that ended in a warning (-1) still gets its actions, while -2 skips them. An action
    // that fails after a load with status 1 leaves the task at -1.
    if (exchange.status >= -1)
        PerformLoadActions(context,
                           {objectKey, context.task.jobKey, context.task.taskKey, context.sequence, workDirectory});
    // Also reached when the loader reported a failure, so callers must look at the status as well.
    return true;
}
