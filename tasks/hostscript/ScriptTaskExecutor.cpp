// The executor of every task whose work is a script or a file: it reads the
// task's script header, decides from the host and script types where and
// how the work runs, and hands it to the branch that does it.

#include <array>
#include <cstring>
#include <set>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/ObjectLookupReads.h"
#include "repository/RepositoryText.h"
#include "tasks/JobWorkRecords.h"
#include "tasks/TaskSteps.h"
#include "tasks/hostscript/Db2CommandScript.h"
#include "tasks/hostscript/FileLoadScript.h"
#include "tasks/hostscript/LoadFileWait.h"
#include "tasks/hostscript/ScriptHeaderRows.h"
#include "tasks/hostscript/ScriptTaskExecutor.h"
#include "tasks/hostscript/XmlFileLoad.h"
#include "tasks/loader/LoaderProgram.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::int32_t ScriptObjectType = 3;
constexpr std::int32_t LoadTableType = 8;

// The one source connection of the columns of a table whose procedure is a
// host script; 0 with the reason when there is none or more than one.
std::int32_t FindProcedureSourceConnection(ScriptTaskContext& context, std::string& problem)
{
    CQxlMetaCom& metaCom = context.metaCom;
    structQxlConnection dataWarehouse;
    metaCom.GetConnection(dataWarehouse, true);
    ObjectColumnList columns;
    metaCom.GetColumnInfo(context.object, columns);

    std::set<std::string> namesSeen;
    std::set<std::int32_t> connectionKeys;
    for (std::int32_t i = 1; i <= columns.count; ++i) {
        const ObjectColumn& column = columns.columns[static_cast<std::size_t>(i)];
        const std::string& name = column.joinState == 3 ? column.preJoinSource : column.sourceTable;
        if (name.empty() || !namesSeen.insert(name).second)
            continue;
        structQxlObject source;
        source.name = name;
        int result = ObjectLookupError;
        metaCom.GetObjectInfo(result, source, true, true);
        if (result == ObjectFound)
            connectionKeys.insert(source.connectionKey != 0 ? source.connectionKey : dataWarehouse.connectionKey);
    }
    if (connectionKeys.size() == 1)
        return *connectionKeys.begin();
    problem = connectionKeys.empty() ? "No source connection\n" : "More than one source connection\n";
    return 0;
}

// False when the task stops: a procedure script whose source connection
// cannot be told and whose table has no source mappings to explain that.
bool ResolveProcedureSourceConnection(ScriptTaskContext& context, ScriptHeaderRequest& request)
{
    std::string problem;
    request.sourceConnectionKey = FindProcedureSourceConnection(context, problem);
    if (problem.empty())
        return true;
    SessionRead read = ThreadStatement(context);
    const bool explained = context.object.objectType != structQxlObject::sourceMappingType &&
        HasSourceMappings(read, RepositoryNamingOf(context.settings), context.object.objectKey);
    if (explained)
        return true;
    if (!context.metaCom.WriteErrorRow("I", context.task.jobName, context.task.taskName, context.sequence, problem, "",
                                       "", context.auditTaskKey, context.auditJobKey, ""))
        context.Log(LogLevel::Error, "QxWrkError. write error.");
    context.exchange.status = -2;
    return false;
}

// Reads the header into context.header; false when the task stops.
bool ReadScriptHeader(ScriptTaskContext& context, bool targetAware)
{
    const PerTaskFlags& flags = context.taskFlags;
    ScriptHeaderRequest request;
    request.updateScript = flags.windowsUpdateScript;
    request.customScript = flags.windowsCustomScript && !flags.windowsUpdateScript;
    request.sourceScriptLoad = flags.windowsSourceScriptLoad;
    request.scriptLoad = flags.windowsScriptLoad;
    request.targetAware = targetAware;
    request.objectKey = context.object.objectKey;
    request.objectType = context.object.objectType;
    request.jobKey = context.task.jobKey;
    request.taskKey = context.task.taskKey;
    request.sequence = context.sequence;
    if (ReadsProcedureScriptHeader(request) && !ResolveProcedureSourceConnection(context, request))
        return false;
    context.header = TaskScriptHeader {};
    SessionRead read = ThreadStatement(context);
    return TakeScriptHeader(context, ReadScriptHeader(read, RepositoryNamingOf(context.settings), request),
                            context.header);
}

// A file load ('F') or XML load ('X'): the files, the load, then the
// renames of the loaded files; false when the task stopped early.
bool RunFileLoad(ScriptTaskContext& context, bool targetAware, char scriptType)
{
    if (!PrepareLoadFiles(context))
        return false;
    bool loaded = false;
    if (scriptType == 'X')
        loaded = RunXmlFileLoad(context);
    else if (context.settings.repositoryType == DatabaseType::Oracle)
        loaded = RunGeneratedHostScript(context, targetAware, false);
    else
        loaded = RunFileLoadScript(context);
    if (!loaded)
        return false;
    // Files of a load that failed stay where they are, for the next run.
    const std::int32_t status = context.exchange.status;
    if (status == 1 || status == -1)
        RenameLoadedFiles(context);
    return true;
}

bool LoaderProgramTakes(const structQxlObject& object)
{
    if (object.objectType == ScriptObjectType)
        return true;
    const std::int32_t databaseType = GetEffectiveDatabaseType(object);
    return object.objectType == LoadTableType &&
        (databaseType == 2 || databaseType == 3 || databaseType == 5 || databaseType == 13);
}

}  // namespace

bool ExecuteScriptTask(ScriptTaskContext& context, bool targetAware)
{
    TaskExchangeState& exchange = context.exchange;
    exchange.taskKey = context.task.taskKey;
    exchange.jobKey = context.task.jobKey;
    exchange.taskName = context.task.taskName;
    context.auditTaskKey = context.task.taskKey;
    context.auditJobKey = context.task.jobKey;
    exchange.status = 1;
    ReleaseStatement(context);
    context.Log(LogLevel::Trace, Format("Task %d Locating script header ", context.task.taskKey));

    if (!ReadScriptHeader(context, targetAware))
        return false;
    const TaskScriptHeader& header = context.header;
    const char host = header.hostType.empty() ? '\0' : header.hostType[0];
    switch (host) {
    case 'W': {
        const char script = header.scriptType.empty() ? '\0' : header.scriptType[0];
        if (script == 'F' || script == 'X') {
            if (!RunFileLoad(context, targetAware, script))
                return false;
        } else if (!RunGeneratedHostScript(context, targetAware, script == 'U')) {
            return false;
        }
        break;
    }
    case 'A':
        if (!RunDb2CommandScript(context))
            return false;
        break;
    case 'H':
    case 'U':
        if (!LoaderProgramTakes(context.object)) {
            FailTask(context, "Windows scheduler does not support Unix scripts for selected target");
            break;
        }
        context.objectKeyField = context.object.objectKey;
        if (LoaderRunOutcome outcome; !RunLoaderProgram(context, outcome))
            return false;
        break;
    default: FailTask(context, "Invalid host type " + header.hostType);
    }
    ReleaseStatement(context);
    return true;
}
