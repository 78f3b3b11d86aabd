#include "tasks/TaskExecutorTable.h"

#include "tasks/cube/CubeTask.h"
#include "tasks/dblinkload/DbLinkLoadTask.h"
#include "tasks/export/ExportTask.h"
#include "tasks/hostscript/HostScriptTask.h"
#include "tasks/loaderload/NativeLoadTask.h"
#include "tasks/loaderload/RetroLoadTask.h"
#include "tasks/odbcload/OdbcLoadTask.h"
#include "tasks/sqlblock/SqlBlockTask.h"
#include "tasks/ssis/SsisTask.h"
#include "tasks/targetaware/TargetAwareTask.h"
#include "tasks/vrn/VrnTask.h"

namespace {

void RunCube(TaskContext& context, std::int32_t code)
{
    RunCubeTask(context, code);
}

void RunExport(TaskContext& context, std::int32_t)
{
    context.stoppedEarly = !RunExportTask(context);
}

void RunNative(TaskContext& context, std::int32_t)
{
    context.stoppedEarly = !RunNativeLoad(context);
}

void RunRetro(TaskContext& context, std::int32_t)
{
    context.stoppedEarly = !RunRetroLoad(context);
}

void RunIntegrationServices(TaskContext& context, std::int32_t)
{
    RunIntegrationServicesTask(context);
}

constexpr TaskKind TaskKinds[] = {
    {2, "host script", false, RunHostScriptTask},
    {3, "ODBC load", true, RunOdbcLoadTask},
    {4, "cube create", true, RunCube},
    {5, "cube process", true, RunCube},
    {6, "cube process of all cube dimensions", true, RunCube},
    {7, "cube process of all database dimensions", true, RunCube},
    {11, "export through a host script", false, RunExport},
    {12, "native load through the loader program", true, RunNative},
    {13, "retrofit or retro load", true, RunRetro},
    {14, "Integration Services load or export", true, RunIntegrationServices},
    {16, "SQL block", true, RunSqlBlockTask},
    {17, "SQL block", true, RunSqlBlockTask},
    {18, "target-aware task", true, RunTargetAwareTask},
    {21, "database-link load", true, RunDbLinkLoadTask},
    {22, "target-aware task", true, RunTargetAwareTask},
    {90, "VRN task", false, RunVrnServiceTask},
    {91, "VRN task", false, RunVrnServiceTask},
};

}  // namespace

const TaskKind* FindTaskKind(std::int32_t code)
{
    for (const TaskKind& kind : TaskKinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

const TaskExecutor* TaskExecutorTable::Find(std::int32_t code) const
{
    auto found = executors_.find(code);
    return found == executors_.end() ? nullptr : &found->second;
}

const TaskExecutorTable& BuiltInTaskExecutors()
{
    static const TaskExecutorTable executors = [] {
        TaskExecutorTable table;
        for (const TaskKind& kind : TaskKinds)
            table.Set(kind.code, kind.run);
        return table;
    }();
    return executors;
}
