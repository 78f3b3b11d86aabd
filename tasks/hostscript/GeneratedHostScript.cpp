// Host scripts that the scheduler writes into its work directory, runs
// through the command interpreter and judges by their two result files:
// standard output (the audit file: status, message, audit lines) and
// standard error (the error file: error rows).

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "DaoLib/Scripts/ScriptLanguageTable.h"
#include "DaoLib/SingleConnectionDaoFactory.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/StatusCodes.h"
#include "common/TextConversion.h"
#include "common/TextFileLines.h"
#include "repository/RepositoryText.h"
#include "tasks/CommandResult.h"
#include "tasks/GeneratedScript.h"
#include "tasks/JobWorkRecords.h"
#include "tasks/ScriptEnvironment.h"
#include "tasks/ScriptLineSource.h"
#include "tasks/ScriptRunSteps.h"
#include "tasks/TaskSteps.h"
#include "tasks/WorkFiles.h"
#include "tasks/hostscript/ConnectionUiConfig.h"
#include "tasks/hostscript/ScriptAuditFile.h"
#include "tasks/hostscript/ScriptTaskExecutor.h"

namespace {

constexpr std::size_t OpenFailureLength = 255;
// For an object of this type no target record is read, and its target and source variables are set
// empty.
constexpr std::int32_t ScriptObjectType = 3;
// Only an object of this type has load table information read and parameter variables added.
constexpr std::int32_t LoadTableType = 8;
// The first two source types take their variables from the load table and the connection record,
// the third from the connection's validated UI configuration. Other types get no source variables.
constexpr std::int32_t SourceTypeD = 1;
constexpr std::int32_t SourceTypeO = 2;
constexpr std::int32_t SourceTypeZ = 8;

// The result is false on every call, so that a caller can log, set the status and leave in one
// return statement. The exchange message is not touched.
bool Stop(ScriptTaskContext& context, const std::string& logLine)
{
    context.Log(LogLevel::Error, logLine);
    context.exchange.status = -2;
    return false;
}

// The configured metadata database name (its qualifier without the dot).
std::string MetadataDatabaseName(const TaskSettings& settings)
{
    const std::string& qualifier = settings.metadataQualifier;
    // "META." gives "META"; a qualifier without a closing dot, or an empty one, is returned
    // unchanged.
    return qualifier.ends_with('.') ? qualifier.substr(0, qualifier.size() - 1) : qualifier;
}

// What the script is built from, read from the repository.
struct ScriptRecords {
    // Stays as constructed when the header names no source connection.
    structQxlConnection source;
    structQxlConnection script;
    structQxlTarget target;
    // Holds a value only for objects of LoadTableType; the variables for other objects are built
    // with a null load table.
    std::optional<structQxlLoadTable> loadTable;
    structQxlConnection dataWarehouse;
    std::string jobName;
};

// Fills the records in a fixed order and stops at the first read that fails, so the records are
// complete only when the result is true.
bool ReadScriptRecords(ScriptTaskContext& context, ScriptRecords& records)
{
    const TaskScriptHeader& header = context.header;
    CQxlMetaCom& metaCom = context.metaCom;
    const structQxlObject& object = context.object;
    // When the context carries runReads, connections and the job name are asked for through it,
    // otherwise directly from metaCom. The error text is taken from metaCom in both cases.
    auto readConnection = [&](structQxlConnection& connection) {
        return context.runReads != nullptr ? context.runReads->Connection(metaCom, connection)
                                           : metaCom.GetConnection(connection, false);
    };
    if (header.connectionKey == 0)
        return Stop(context, "No script connection set");
    // Key 0 means no source connection, which is allowed here, unlike a missing script connection.
    if (header.sourceConnectionKey != 0) {
        records.source.connectionKey = header.sourceConnectionKey;
        if (!readConnection(records.source))
            return Stop(context, "Failed read of connection info: " + metaCom.LastErrorText());
    }
    // The script key is not 0 at this point, so equal keys mean that the source record was read
    // above and can be copied instead of being read twice.
    if (header.connectionKey == header.sourceConnectionKey) {
        records.script = records.source;
    } else {
        records.script.connectionKey = header.connectionKey;
        if (!readConnection(records.script))
            return Stop(context, "Failed read of script connection info: " + metaCom.LastErrorText());
    }
    if (object.objectType != ScriptObjectType) {
        records.target.targetKey = object.targetKey;
        if (!metaCom.GetTargetInfo(records.target))
            return Stop(context, "Failed read of target info: " + metaCom.LastErrorText());
    }
    if (object.objectType == LoadTableType) {
        records.loadTable.emplace();
        // The key and the target's database type are filled in before the call, because the same
        // record carries the request and takes the answer.
        records.loadTable->loadTableKey = object.objectKey;
        records.loadTable->targetDbType = GetEffectiveDatabaseType(object);
        if (!metaCom.GetLoadTableInfo(*records.loadTable))
            return Stop(context, "Failed read of load info: " + metaCom.LastErrorText());
    }
    if (!readConnection(records.dataWarehouse))
        return Stop(context, "Failed to find meta-repository connection: " + metaCom.LastErrorText());
    const std::int32_t jobKey = context.task.jobKey;
    records.jobName =
        context.runReads != nullptr ? context.runReads->JobName(metaCom, jobKey) : metaCom.GetJobName(jobKey);
    // An empty name is the only sign of a failed lookup, so a job with a blank name would stop the
    // task as well.
    if (records.jobName.empty())
        return Stop(context, "Failed to find job name: " + metaCom.LastErrorText());
    return true;
}

}  // namespace

// Works in four stages: read the records, turn them into script variables, write and run the
// script, then judge its result files. False means that the task stopped before the run, was
// interrupted, failed to run or lost output. True means that the output was to be judged, and the
// status can still be negative, so callers must look at the exchange state too.
bool RunGeneratedHostScript(ScriptTaskContext& context, bool targetAware, bool withObjectRecord)
{
    TaskExchangeState& exchange = context.exchange;
    const TaskScriptHeader& header = context.header;
    const structQxlObject& object = context.object;
    CQxlMetaCom& metaCom = context.metaCom;

    context.Log(LogLevel::Trace, Format("Task %d Reading script from qx_wrk_task_scr_line", context.task.taskKey));
    // Sequence 12, job 3, task 45 and thread 2 give "qxl12j3t45h2", or "qxl12j3t45h2_PL" when
    // targetAware is set.
    const std::string baseName =
        Format("qxl%dj%dt%dh%d", context.sequence, context.task.jobKey, context.task.taskKey, context.jobThread) +
        (targetAware ? "_PL" : "");

    ScriptRecords records;
    if (!ReadScriptRecords(context, records))
        return false;

    // The script's variables.
    const TaskSettings& settings = context.settings;
    ScriptEnvironment environment;
    // The login comes from the script connection, not from the source connection, and also goes
    // into the empty target and source variables further down.
    const structQxlCredentials& scriptLogin = records.script.credentials;
    const std::string metadataDatabase = MetadataDatabaseName(settings);
    environment.AddServerVariables(records.script.databaseHome, records.script.databaseId, metadataDatabase,
                                   scriptLogin.plainAdminUser, scriptLogin.plainAdminPassword);
    environment.AddMetaVariables(records.dataWarehouse, context.targetOperations, metadataDatabase, settings.user,
                                 settings.password);
    const std::int32_t sourceType = records.source.connectionType;
    // Declared out here because the script request points to its values later. It stays empty
    // unless the configuration is read below.
    ConnectionUiConfigFields sourceFields;
    if (object.objectType == ScriptObjectType) {
        environment.AddEmptyTargetVariables(scriptLogin.plainAdminUser, scriptLogin.plainAdminPassword);
        environment.AddEmptyExportAndSourceVariables(scriptLogin.plainAdminUser, scriptLogin.plainAdminPassword);
    } else {
        // Points into records, which lives until the method ends.
        const structQxlLoadTable* loadTable = records.loadTable ? &*records.loadTable : nullptr;
        environment.AddTargetVariables(object, records.target, loadTable, context.targetOperations);
        if (sourceType == SourceTypeD || sourceType == SourceTypeO)
            environment.AddSourceVariables(loadTable, records.source, context.targetOperations);
        else if (sourceType == SourceTypeZ) {
            // Validation comes before any source variable is added. When it fails, status and
            // message are already set, so returning is enough.
            if (!ReadConnectionUiConfig(context, records.source.connectionKey, sourceFields))
                return false;
            environment.AddConnectionSourceVariables(records.source);
            environment.AddSourceConfigVariables(sourceFields.values, metaCom, sourceFields.maskedNames);
        }
    }
    environment.AddDirectoryVariables(records.script.workDir);
    environment.AddJobVariables(context.sequence, context.task.jobKey, records.jobName, context.task.taskKey,
                                context.task.taskName);
    if (object.objectType == LoadTableType)
        environment.AddParameterVariables(object, metaCom);

    // The script file.
    std::unique_ptr<GeneratedScript> script;
    // Both reading the lines and writing the file can throw; either way the task is failed here
    // and nothing is run.
    try {
        Quorix::SingleConnectionDaoFactory factory(context.session);
        std::shared_ptr<Quorix::Dao::IScriptLanguageTable> languages = factory.CreateScriptLanguageTable(nullptr);
        const std::int32_t jobKey = context.task.jobKey;
        const std::int32_t taskKey = context.task.taskKey;
        const std::int32_t sequence = context.sequence;
        const std::int32_t scriptKey = header.scriptKey;
        // A header type beginning with "F" takes the lines stored for this job, task and sequence;
        // any other type, or an empty one, takes the script stored under the header's key. The
        // test for an empty type comes first so that a first character exists.
        ScriptLineSource lines = !header.scriptType.empty() && header.scriptType[0] == 'F'
            ? ReadWorkTaskScriptLines(factory, jobKey, taskKey, sequence)
            : ReadScriptLines(factory, scriptKey);
        ScriptFileRequest request;
        request.WorkDirectory = settings.workDirectory;
        request.BaseName = baseName;
        // Sequence 12 in slot 0 gives "_12_0".
        request.EnvironmentNameSuffix = Format("_%ld_%d", static_cast<long>(context.sequence), context.slotIndex);
        request.Type = header.languageType;
        request.Object = withObjectRecord ? &object : nullptr;
        // The request holds plain pointers to the environment, the language table and the source
        // fields, so these must stay alive until WriteScriptFile returns.
        request.Variables = &environment;
        request.Lines = lines;
        request.Languages = languages.get();
        request.MetaCom = &metaCom;
        request.KeepLineEnds = false;
        request.ZConnection = sourceType == SourceTypeZ;
        request.SourceConfigFields = &sourceFields.values;
        script = WriteScriptFile(request);
    } catch (const std::exception& error) {
        FailScriptLines(context, error);
        return false;
    }
    context.Log(LogLevel::Trace, Format("Task %d Creating script and command file", context.task.taskKey));
    const std::string auditFile = script->GetAuditFileName();
    const std::string errorFile = script->GetErrorFileName();
    const std::string scriptFile = script->GetScriptFileName();

    // Run it once nobody holds the files any more.
    context.Log(LogLevel::Trace, Format("Task %d Execute script", context.task.taskKey));
    // Must come before the run, which needs the script's files free of other holders.
    if (!ScriptFilesReleased(context, *script, header.languageType))
        return false;
    const CommandResult result = RunCommand(ToStdString(script->GetCommandLine()), script->ChildEnvironment());
    LogScriptRun(context, scriptFile, result);
    // Tested before any result file is read. The second condition also covers a script that ended
    // by itself while the scheduler was stopping.
    if (result.Interrupted || context.stopping()) {
        // A stop ended the script: what it left is no outcome, and the
        // repository hands the task out again.
        context.Log(LogLevel::Error, Format("Task %d Script stopped with the scheduler", context.task.taskKey));
        exchange.message = "Script stopped with the scheduler";
        exchange.status = -2;
        return false;
    }

    // A result file's lines, read on the open that waited until nobody held
    // the file.
    auto readResultFile = [&](const std::string& path, const std::function<void(std::string & line)>& onLine) {
        std::FILE* file = nullptr;
        if (!context.openFileWaitingForLock(file, path, "rt", context.task.taskKey, FileLockWaitSeconds, false))
            return false;
        // The wait can succeed without handing over an open file; the lines are then read by path.
        if (file == nullptr)
            return ForEachFileLine(path, onLine, ScriptOutputLineLength);
        const bool read = ForEachFileLine(file, onLine, ScriptOutputLineLength);
        // fclose may change errno, so the value left by the read is kept and put back for the
        // callers, which build their failure text from it.
        const int readError = errno;
        std::fclose(file);
        errno = readError;
        return read;
    };
    // A row that cannot be written goes to the log instead and does not change the task's status.
    auto writeAuditRow = [&](const std::string& line) {
        if (!metaCom.WriteAuditRow("I", records.jobName, context.task.taskName, context.sequence, line, "", "",
                                   context.auditTaskKey, context.auditJobKey)) {
            context.Log(LogLevel::Error, line);
            context.Log(LogLevel::Error, "QxWrkAudit write error27.");
        }
    };
    auto writeErrorRow = [&](const std::string& line, const char* writeErrorLine) {
        const std::string text = ErrorRowText(line);
        if (!metaCom.WriteErrorRow("I", records.jobName, context.task.taskName, context.sequence, text, "", "",
                                   context.auditTaskKey, context.auditJobKey, "")) {
            context.Log(LogLevel::Error, text);
            context.Log(LogLevel::Error, writeErrorLine);
        }
    };
    // Every line of the error file becomes an error row, whatever the outcome.
    auto writeErrorFile = [&] {
        if (!readResultFile(errorFile, [&](std::string& line) { writeErrorRow(line, "QxWrkError write error."); }))
            context.Log(LogLevel::Error, "Failure to open error file. " + OpenFailureText(errorFile, errno));
    };

    const std::string outputLost = ScriptOutputLost(*script);
    // Lost output fails the task even when the command itself succeeded, and its text takes
    // precedence over the command's own message.
    if (result.HasFailed() || !outputLost.empty()) {
        if (outputLost.empty())
            FailTask(context, ToUtf8(result.Message));
        else
            FailTaskWithErrorRow(context, outputLost);
        // A script that failed to run, exited with a code above 1 or lost
        // output still said something: its output becomes audit rows, its
        // errors error rows.
        readResultFile(auditFile, [&](std::string& line) {
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                writeAuditRow(line);
        });
        writeErrorFile();
        return false;
    }
    // The command's own status is only logged from here on; the status the script printed decides
    // the outcome.
    if (result.Status != 1)
        context.Log(LogLevel::Trace, Format("Task %d Execute returned %u", context.task.taskKey, result.ExitCode));

    // The audit file, read as it streams: status, message and audit rows.
    ScriptOutputInterpreter interpreter;
    // Lines go to the interpreter in file order. It keeps the status and message for itself and
    // returns true for lines that belong in the audit rows.
    if (!readResultFile(auditFile, [&](std::string& line) {
            if (interpreter.Take(line))
                writeAuditRow(line);
        })) {
        // The text is built first, before the logging call could change errno.
        const std::string text = "Failure to open Audit file. " + OpenFailureText(auditFile, errno);
        context.Log(LogLevel::Error, text);
        exchange.message = CutTo(text, OpenFailureLength);
        exchange.status = -2;
        // True although the status is -2, because the script did run.
        return true;
    }
    // Refers to the interpreter's own outcome, so the status text is still at hand below after the
    // exchange status has been replaced.
    const ScriptAuditOutcome& outcome = interpreter.Outcome();
    exchange.status = outcome.status;
    exchange.message = outcome.message;
    context.Log(LogLevel::Trace, Format("Task %d Task Message: %s", context.task.taskKey, exchange.message.c_str()));

    // An invalid status is replaced by -3, and the message is rebuilt from the text the script
    // gave as its status and the message read so far. The audit rows already written stay.
    if (!IsValidScriptStatus(exchange.status)) {
        context.Log(LogLevel::Trace, Format("Task %d Non valid return status from script", context.task.taskKey));
        exchange.status = -3;
        exchange.message = InvalidReturnCodeMessage(outcome.returnStatusText, exchange.message);
        // The whole output goes to the error log, so the reader sees what
        // the script said instead of a status.
        if (!readResultFile(auditFile, [&](std::string& line) { writeErrorRow(line, "QxWrkError. write error."); }))
            context.Log(LogLevel::Error, "Failure to open Audit file. " + OpenFailureText(auditFile, errno));
    }
    // Runs for valid and invalid statuses alike, after the audit file has been dealt with, and
    // leaves status and message as they are.
    writeErrorFile();
    return true;
}
