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

constexpr TaskKind TaskKinds[] = {
    {2, "host script", false},
    {3, "ODBC load", true},
    {4, "cube create", true},
    {5, "cube process", true},
    {6, "cube process of all cube dimensions", true},
    {7, "cube process of all database dimensions", true},
    {11, "export through a host script", false},
    {12, "native load through the loader program", true},
    {13, "retrofit or retro load", true},
    {14, "Integration Services load or export", true},
    {16, "SQL block", true},
    {17, "SQL block", true},
    {18, "target-aware task", true},
    {21, "database-link load", true},
    {22, "target-aware task", true},
    {90, "VRN task", false},
    {91, "VRN task", false},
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
    static const TaskExecutorTable executors {
        {2, RunHostScriptTask},
        {3, RunOdbcLoadTask},
        {4, [](TaskContext& context, std::int32_t code) { RunCubeTask(context, code); }},
        {5, [](TaskContext& context, std::int32_t code) { RunCubeTask(context, code); }},
        {6, [](TaskContext& context, std::int32_t code) { RunCubeTask(context, code); }},
        {7, [](TaskContext& context, std::int32_t code) { RunCubeTask(context, code); }},
        {11, [](TaskContext& context, std::int32_t) { context.stoppedEarly = !RunExportTask(context); }},
        {12, [](TaskContext& context, std::int32_t) { context.stoppedEarly = !RunNativeLoad(context); }},
        {13, [](TaskContext& context, std::int32_t) { context.stoppedEarly = !RunRetroLoad(context); }},
        {14, [](TaskContext& context, std::int32_t) { RunIntegrationServicesTask(context); }},
        {16, RunSqlBlockTask},
        {17, RunSqlBlockTask},
        {18, RunTargetAwareTask},
        {21, RunDbLinkLoadTask},
        {22, RunTargetAwareTask},
        {90, RunVrnServiceTask},
        {91, RunVrnServiceTask},
    };
    return executors;
}
