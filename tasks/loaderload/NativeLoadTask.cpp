#include "tasks/loaderload/NativeLoadTask.h"

#include <chrono>
#include <cstring>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/loaderload/LoadActions.h"
#include "tasks/loaderload/LoadWorkDirectory.h"
#include "tasks/loaderload/LoaderLoadRun.h"

namespace {

constexpr auto ResultFileSettle = std::chrono::milliseconds(500);

std::string WorkDirectoryQuery(const TaskSettings& settings, std::int32_t objectKey)
{
    std::string query = "SELECT dc_work_dir , dc_type FROM ";
    if (settings.repositoryType == RepositorySqlServer || settings.repositoryType == RepositoryDb2)
        query += LoadRepositoryTable(settings, "qx_load_tab") + " LEFT OUTER JOIN " +
            LoadRepositoryTable(settings, "qx_dbc_connect") +
            "  ON lt_connect_key = dc_obj_key  where lt_obj_key = " + std::to_string(objectKey);
    else
        query += "qx_load_tab, qx_dbc_connect where lt_obj_key = " +
            Format("%d and lt_connect_key = dc_obj_key (+) ", objectKey);
    return query + LoadStatementEnd(settings);
}

void LogReturn(TaskContext& context, const char* callLine, const ChildProgramExit& run)
{
    const TaskExchangeState& exchange = context.exchange;
    context.Log(LogLevel::Trace, Format(callLine, run.error, std::strerror(run.error)));
    context.Log(LogLevel::Trace,
                Format("Native ODBC Load returned %d for Job %d, Task %d, Seq %d", run.Returned(), exchange.jobKey,
                       exchange.taskKey, context.sequence));
}

}  // namespace

bool RunNativeLoad(TaskContext& context)
{
    TaskExchangeState& exchange = context.exchange;
    const TaskSettings& settings = context.settings;
    const std::int32_t objectKey = context.objectKeyField;
    exchange.flag = "REJOIN";
    exchange.status = 1;

    if (settings.repositoryType == RepositoryDb2) {
        context.Log(LogLevel::Trace,
                    Format("DB2 Native ODBC based load called for Job %d, Task %d, Seq %d", exchange.jobKey,
                           exchange.taskKey, context.sequence));
        const std::string resultPath =
            settings.workDirectory + Format("qxlodl_%d_%d_%d.log", exchange.jobKey, exchange.taskKey, objectKey);
        const ChildProgramExit run = RunLoaderForLoad(context, {objectKey, resultPath, {}, {}, {}});
        LogReturn(context, "Loader call. Err:%d %-100s", run);
        if (!run.Started()) {
            FailLoaderStart(context);
            return false;
        }
        ReadLoaderResultFile(context, resultPath, "QxWrkAudit write error19.");
        return true;
    }

    context.Log(LogLevel::Trace,
                Format("Native ODBC based load called for Job %d, Task %d, Seq %d", exchange.jobKey, exchange.taskKey,
                       context.sequence));
    std::string workDirectory;
    if (!ReadLoadWorkDirectory(context,
                               {WorkDirectoryQuery(settings, objectKey), true,
                                "Could not find load table in qx_load_tab. Failed ",
                                "Could not fetch load table from qx_load_tab. Failed "},
                               workDirectory))
        return false;
    const std::string resultPath =
        workDirectory + Format("qxl_%d_%d_%d.log", exchange.jobKey, exchange.taskKey, context.sequence);
    std::optional<std::string> database;
    if (settings.repositoryType == RepositoryOracle)
        database = settings.tnsService;
    const ChildProgramExit run =
        RunLoaderForLoad(context, {objectKey, resultPath, exchange.jobKey, exchange.taskKey, database});
    LogReturn(context, "QxlOdl call. Err:%d %-100s", run);
    if (!run.Started()) {
        FailLoaderStart(context);
        return false;
    }
    context.sleep(ResultFileSettle);
    ReadLoaderResultFile(context, resultPath, "QxWrkAudit write error19.");
    if (exchange.status >= -1)
        PerformLoadActions(context, {objectKey, exchange.jobKey, exchange.taskKey, context.sequence, workDirectory});
    return true;
}
