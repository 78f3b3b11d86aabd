// The object step of a target-aware task: a table whose procedure is a host
// script runs that script as result code 2 or 20; a load table under a
// process action has its pre-actions run and becomes the result code of the
// executor that loads it; an export becomes the code of the executor that
// exports it or is exported here through the loader program.

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/PathText.h"
#include "common/ResultFiles.h"
#include "repository/structQxlExport.h"
#include "repository/structQxlLoadTable.h"
#include "repository/structQxlScript.h"
#include "tasks/loader/ExportProgram.h"
#include "tasks/targetaware/TargetAwareSteps.h"

namespace {

constexpr std::int32_t HostScriptType = 3;
constexpr std::int32_t LoadTableType = 8;
constexpr std::int32_t ExportType = 13;
constexpr std::int32_t WindowsConnection = 4;
constexpr std::int32_t CustomAction = 18;
constexpr std::int32_t ProcessAction = 8;
constexpr std::int32_t LoadAction = 5;
constexpr int LogReadTries = 10;
constexpr auto LogReadPause = std::chrono::milliseconds(100);

// The result code of the executor that loads a load table of the method;
// 15 (a script load) is decided by its script's connection.
std::int32_t LoadCode(std::int32_t method)
{
    // Method 15 also falls to the default 3, which RunLoadStep replaces once it knows the script's
    // connection. Method 0 is handled before this call.
    switch (method) {
    case 1: return 21;
    case 4: return 14;
    case 3: return 12;
    case 10:
    case 11: return 20;
    case 7:
    case 8:
    case 9:
    case 12: return 2;
    case 14: return 91;
    default: return 3;
    }
}

}  // namespace

bool TargetAwareTask::RunObjectStep()
{
    if (object_.objectType == LoadTableType) {
        // Under another action, such as a drop, the load table keeps its result code and the task
        // ends on the target without a load.
        if (Action() == ProcessAction || Action() == LoadAction)
            RunLoadStep();
        return true;
    }
    if (object_.objectType == ExportType)
        return RunExportStep();
    // A tabular target's actions name no procedure.
    if (!Tabular() && IsTableWithProcedureAction())
        ChooseScriptProcedureCode();
    return true;
}

void TargetAwareTask::ChooseScriptProcedureCode()
{
    // Any other procedure object keeps its key in procedure_ and is left to RunProcedure.
    if (procedureObject_.objectType != HostScriptType)
        return;
    // With key 0 the finish on the target has no procedure to call, so the script runs once,
    // through the executor that Continue chooses.
    procedure_.procedureKey = 0;
    resultSet_ = true;
    // The flag matters as much as the code: it makes HostScriptMustRun true, so code 2 goes to
    // runConvertedTask. Code 20 without a flag goes to the loader program.
    if (ScriptRunsOnWindows(procedureObject_.objectKey)) {
        resultCode_ = 2;
        (Action() == CustomAction ? flags_.windowsCustomScript : flags_.windowsUpdateScript) = true;
    } else {
        resultCode_ = 20;
    }
}

bool TargetAwareTask::ScriptRunsOnWindows(std::int32_t scriptKey)
{
    structQxlScript script;
    script.scriptKey = scriptKey;
    metaCom_.GetScriptInfo(script);
    // A script without a connection of its own counts as not Windows, which gives its task code
    // 20.
    if (script.connectionKey <= 0)
        return false;
    structQxlConnection connection;
    connection.connectionKey = script.connectionKey;
    if (!metaCom_.GetConnection(connection, false)) {
        context_.Log(LogLevel::Error, "Failed read of script connection info: " + metaCom_.LastErrorText());
        exchange_.status = -2;
        return false;
    }
    return connection.connectionType == WindowsConnection;
}

void TargetAwareTask::RunLoadStep()
{
    // The failure exits below and the externally loaded case leave convertedToLoadCode unset and
    // the result code as it was, so Run finishes the task on the target and no load executor
    // starts.
    structQxlLoadTable load;
    load.loadTableKey = object_.objectKey;
    load.targetDbType = object_.targetDbType;
    // Without its load-table row nothing tells how the table is loaded.
    if (!metaCom_.GetLoadTableInfo(load)) {
        flags_.actionSucceeded = false;
        SetResult(-2, "Could not read the load table: " + metaCom_.LastErrorText());
        AuditFailure(task_.resultMessage);
        return;
    }
    // The pre-load actions run before the conversion, so a failure here stops the task before an
    // executor loads anything.
    if (!operations_.RunPreLoadActions(object_, task_, load.preLoadAction, load.preLoadSql,
                                       load.loader.truncateOption)) {
        flags_.actionSucceeded = false;
        // Passes the task's own message back in: the text stays as it is, while the status becomes
        // -2 and the result counts as set.
        SetResult(-2, task_.resultMessage);
        AuditFailure(task_.resultMessage);
        return;
    }
    // Method 0 has nothing to load here, so the task succeeds with status 1 and still goes through
    // the finish on the target.
    if (load.loadMethod == 0) {
        SetResult(1, "Externally Loaded.");
        Audit("S", task_.resultMessage);
        return;
    }
    resultCode_ = LoadCode(load.loadMethod);
    // Method 8 shares code 2 with 7, 9 and 12; this flag is what lets HostScriptMustRun tell it
    // apart.
    if (load.loadMethod == 8)
        flags_.windowsSourceScriptLoad = true;
    if (load.loadMethod == 15) {
        flags_.windowsScriptLoad = ScriptRunsOnWindows(load.scriptKey);
        resultCode_ = flags_.windowsScriptLoad ? 2 : 20;
    }
    resultSet_ = true;
    // From here Run skips the finish on the target, and Complete audits the load's outcome before
    // it runs the transformations, the procedure and the index rebuild.
    flags_.convertedToLoadCode = true;
    context_.objectKeyField = load.loadTableKey;
}

bool TargetAwareTask::RunExportStep()
{
    // Cleared ahead of the lookup, so the early return leaves it off as well.
    flags_.rebuildIndexesAfter = false;
    structQxlExport exportInfo;
    exportInfo.objectKey = object_.objectKey;
    if (!metaCom_.GetQxlExportInfo(exportInfo)) {
        FailLookup(LogLevel::Error, "Failed read of export info: " + metaCom_.LastErrorText());
        return false;
    }
    resultSet_ = true;
    // Type 'I' is handled like a converted load: Complete audits the executor's outcome. The code
    // 11 exports below are not marked converted, so Complete only copies their status and message
    // into the task record.
    if (exportInfo.exportType == 'I') {
        resultCode_ = 14;
        flags_.convertedToLoadCode = true;
        context_.objectKeyField = exportInfo.objectKey;
        return true;
    }
    const std::int32_t sourceType = metaCom_.GetExportSourceDbType(exportInfo.objectKey);
    // Greenplum is exported here for type 'F' only, ParallelDataWarehouse for every type but 'I',
    // which has returned above. A Greenplum export of another type gets code 11. An export run
    // here keeps its result code, so Continue goes straight to Complete.
    if ((sourceType == DatabaseType::Greenplum && exportInfo.exportType == 'F') ||
        sourceType == DatabaseType::ParallelDataWarehouse) {
        RunExportHere(sourceType);
    } else {
        resultCode_ = 11;
        flags_.exportObjectTask = true;
    }
    return true;
}

void TargetAwareTask::RunExportHere(std::int32_t sourceType)
{
    const TaskSettings& settings = context_.settings;
    std::string directory;
    if (!metaCom_.GetExportWorkDirectory(object_.objectKey, directory))
        directory = settings.workDirectory;
    // The error file path below is joined without a separator, so the directory must end with one.
    directory = EnsureTrailingPathSeparator(directory);

    const std::int32_t sequence = task_.sequence;
    RunExportProgram(context_, object_.objectKey, object_.name, sequence, task_.jobKey, task_.taskKey, task_.resultCode,
                     task_.resultMessage);
    const std::string fileName = ExportFileNamePart(object_.name);
    std::vector<std::string> lines;
    bool read = false;
    // For Greenplum the work folder is tried only when the export's own directory yields no file.
    // Otherwise one path is read: directory "/work/", file name part "abc" and sequence 12 give
    // "/work/qxl_abc12a.err".
    if (sourceType == DatabaseType::Greenplum)
        read = ReadTaskErrFile(directory, fileName, sequence, task_.resultCode, task_.resultMessage, &lines, false) ||
            ReadTaskErrFile(settings.workFolder, fileName, sequence, task_.resultCode, task_.resultMessage, &lines,
                            false);
    else
        read = ReadResultFile(Format("%sqxl_%s%da.err", directory.c_str(), fileName.c_str(), sequence),
                              task_.resultCode, task_.resultMessage, &lines, false);

    // These lines carry the job key where others carry the job-thread number.
    const std::string prefix = Format("%d/%d ", sequence, task_.jobKey);
    if (!read) {
        const std::string log = ExportLogPath(settings.workFolder, object_.name, sequence);
        // Each failed read is followed by a pause, the tenth included, so a missing log costs
        // about one second (10 times 100 ms) before the task gives up.
        for (int tries = 1; !read && tries <= LogReadTries; ++tries) {
            read = ReadResultFile(log, task_.resultCode, task_.resultMessage, &lines, false);
            if (!read)
                context_.sleep(LogReadPause);
        }
        if (read) {
            context_.writePlainLog(LogLevel::Trace, prefix + "QxlOdl log file opened.");
        } else {
            context_.writePlainLog(LogLevel::Error, prefix + "Failed to open QxlOdl log file.");
            // Without a file the export's outcome is unknown, so it is reported as an error,
            // whatever status the task held before.
            task_.resultCode = -2;
            task_.resultMessage = "Failed to open log files, result unknown.  Please check " + log;
        }
    }
    context_.writePlainLog(LogLevel::Trace, prefix + "QxlOdl result: " + task_.resultMessage);

    // Only status 1 passes here, so a warning of -1 fails the export, whereas Complete lets a
    // converted task go on from -1.
    flags_.actionSucceeded = task_.resultCode == 1;
    if (flags_.actionSucceeded) {
        Audit("I", task_.resultMessage);
        return;
    }
    Audit("E", task_.resultMessage);
    // The message row comes first, then one row for each non-empty line of the file that was read;
    // a successful export gets the message row alone.
    for (const std::string& line : lines)
        if (!line.empty())
            Audit("E", line);
}
