/*
 * Loads a retro table through the loader program, by one of two routes chosen by the repository's
 * type. The DB2 route ends with the loader run; the other looks up the work directory first and,
 * on SQL Server, checks the table's identity last. Each step that cannot be done ends the task
 * early with false.
 */
#include "tasks/loaderload/RetroLoadTask.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/SqlQuoting.h"
#include "tasks/TaskSteps.h"
#include "tasks/loaderload/LoadWorkDirectory.h"
#include "tasks/loaderload/LoaderLoadRun.h"

// Given only a table name, SQL Server's check also raises the current identity value when it is
// below the highest one stored in the column, so rows inserted after the load do not repeat a
// loaded value.
std::string IdentityCheckStatement(const std::string& taskName)
{
    // The table's name goes in as a literal, which the check takes as well.
    return "DBCC CHECKIDENT (" + QuoteSqlLiteral(taskName) + ");";
}

bool RunRetroLoad(TaskContext& context)
{
    TaskExchangeState& exchange = context.exchange;
    const TaskSettings& settings = context.settings;
    exchange.flag = "REJOIN";
    exchange.status = 1;

    if (settings.repositoryType == DatabaseType::Db2) {
        context.Log(LogLevel::Trace,
                    Format("DB2 Retrofit load called for Job %d, Task %d, Seq %d", context.task.jobKey,
                           context.task.taskKey, context.sequence));
        // The null text leaves out the call line, so this route logs only the returned line after
        // the run.
        return RunLoaderLoad(
            context, Db2LoaderLoadRequest(context),
            {nullptr, "Retrofit Load returned %d for Job %d, Task %d, Seq %d", "QxWrkAudit write error23."});
    }

    context.Log(LogLevel::Trace,
                Format("Retro ODBC based load called for Job %d, Task %d, Seq %d", context.task.jobKey,
                       context.task.taskKey, context.sequence));
    std::string workDirectory;
    // The lookup is made without a connection type, so the row's directory is used whenever it is
    // not blank.
    if (!ReadLoadWorkDirectory(context,
                               {RetroTableWorkDirectory, false, "Could not find retro table in qx_retro_tab. Failed ",
                                "Could not fetch retro table from qx_retro_tab. Failed "},
                               workDirectory))
        return false;
    if (!RunLoaderLoad(context, OdbcLoaderLoadRequest(context, workDirectory),
                       {"QxlOdl call. Err:%d %-100s", "Native ODBC Load returned %d for Job %d, Task %d, Seq %d",
                        "QxWrkAudit write error19."}))
        return false;
    // The status is not tested here, so the check also follows a load that reported a failure;
    // only a loader that did not start skips it.
    if (settings.repositoryType == DatabaseType::SqlServer) {
        // Whatever the check answers, the load's outcome stands.
        context.statement.ExecuteDirect(IdentityCheckStatement(context.task.taskName));
        // The statement outlives this call, so its cursor and bindings are released before
        // anything else runs on it.
        context.statement.CloseCursor();
        context.statement.Unbind();
    }
    return true;
}
