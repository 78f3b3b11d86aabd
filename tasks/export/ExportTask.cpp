/*
 * Carries one export from its script header to its final status. RunExportTask reads the header,
 * collects the repository records, builds the environment from them, writes the script files, runs
 * the command and then reads the audit and error files the script left. Each step needs the
 * results of the one before, and a failure ends the chain with a negative status and a message in
 * the exchange. The process exit code does not decide the outcome; the audit file does.
 */
#include "tasks/export/ExportTask.h"

#include <cerrno>
#include <memory>
#include <set>

#include "DaoLib/Scripts/ScriptLanguageTable.h"
#include "DaoLib/SingleConnectionDaoFactory.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/TextConversion.h"
#include "common/TextFileLines.h"
#include "repository/RepositoryText.h"
#include "tasks/CommandResult.h"
#include "tasks/GeneratedScript.h"
#include "tasks/ScriptEnvironment.h"
#include "tasks/ScriptLineSource.h"
#include "tasks/ScriptRunSteps.h"
#include "tasks/TaskSteps.h"
#include "tasks/WorkFiles.h"
#include "tasks/childprogram/ToolResultLog.h"
#include "tasks/export/ExportScriptHeader.h"
#include "tasks/hostscript/ScriptAuditFile.h"

namespace {

constexpr std::size_t AuditTextLength = 255;

// The reason goes into the log and, so that the task does not fail
// without one, into the task's message.
bool Stop(TaskContext& context, const std::string& reason)
{
    context.Log(LogLevel::Error, reason);
    FailTask(context, reason);
    // The constant false lets a caller log, fail the task and leave in a single return statement.
    return false;
}

// What the script's environment is built from, read from the repository.
struct ExportRecords {
    // The connection named by the script header; it supplies the server variables and the work
    // directory.
    structQxlConnection exportConnection;
    structQxlObject source;
    structQxlConnection sourceConnection;
    structQxlConnection dataWarehouse;
    std::string jobName;
};

// Fills the records in order of dependence: the export gives the source table's name, the name
// gives the object, and the object gives the key of the source connection. The first failed lookup
// stops the task, so the records are complete only when the result is true.
bool ReadExportRecords(TaskContext& context, const TaskScriptHeader& header, ExportRecords& records)
{
    CQxlMetaCom& metaCom = context.metaCom;
    if (header.connectionKey == 0)
        return Stop(context, "No connection set");
    records.exportConnection.connectionKey = header.connectionKey;
    if (!metaCom.GetConnection(records.exportConnection, false))
        return Stop(context, "Failed read of connection info: " + metaCom.LastErrorText());
    // Being a set, it holds a repeated table name once, so an export that lists the same table
    // twice still passes the single-source check below.
    std::set<std::string> tables;
    if (!metaCom.GetExportSourceTables(context.object.objectKey, tables, true))
        return Stop(context, "Failed to find export source tables: " + metaCom.LastErrorText());
    if (tables.empty())
        return Stop(context, "No source tables defined for export.");
    if (tables.size() > 1)
        return Stop(context, "Multiple source tables defined for export.");
    records.source.name = *tables.begin();
    // Starts as an error so that a lookup which leaves it untouched counts as not found.
    int found = ObjectLookupError;
    metaCom.GetObjectInfo(found, records.source, false, false);
    if (found != ObjectFound)
        return Stop(context, "Failed to find source object info: " + metaCom.LastErrorText());
    records.sourceConnection.connectionKey = records.source.connectionKey;
    if (!metaCom.GetConnection(records.sourceConnection, false))
        return Stop(context, "Failed to find source connection: " + metaCom.LastErrorText());
    // No connection key is set here, unlike for the two connections above; the default record
    // stands for the meta-repository's connection.
    if (!metaCom.GetConnection(records.dataWarehouse, false))
        return Stop(context, "Failed to find meta-repository connection: " + metaCom.LastErrorText());
    records.jobName = metaCom.GetJobName(context.task.jobKey);
    if (records.jobName.empty())
        return Stop(context, "Failed to find job name: " + metaCom.LastErrorText());
    return true;
}

// The configured metadata database name (its qualifier without the dot).
std::string MetadataDatabaseName(const TaskSettings& settings)
{
    // One trailing dot is removed and no more: "dw.meta." becomes "dw.meta", "meta" stays as it
    // is, and an empty qualifier stays empty.
    const std::string& qualifier = settings.metadataQualifier;
    return qualifier.ends_with('.') ? qualifier.substr(0, qualifier.size() - 1) : qualifier;
}

// Adds the variables group by group. The password copy at the end searches what has been added so
// far, so it has to come after the groups that can supply QXL_PWD.
ScriptEnvironment BuildEnvironment(TaskContext& context, const TaskScriptHeader& header, const ExportRecords& records)
{
    const TaskSettings& settings = context.settings;
    const std::string metadataDatabase = MetadataDatabaseName(settings);
    const structQxlConnection& connection = records.exportConnection;
    ScriptEnvironment environment;
    environment.AddServerVariables(connection.databaseHome, connection.databaseId, metadataDatabase,
                                   connection.credentials.plainAdminUser, connection.credentials.plainAdminPassword);
    environment.AddMetaVariables(records.dataWarehouse, context.targetOperations, metadataDatabase, settings.user,
                                 settings.password);
    environment.AddExportVariables(context.object, records.source, records.sourceConnection, context.targetOperations);
    environment.AddDirectoryVariables(connection.workDir);
    environment.AddJobVariables(context.sequence, context.task.jobKey, records.jobName, context.task.taskKey,
                                context.task.taskName);
    environment.AddParameterVariables(context.object, context.metaCom);
    // sqlcmd reads the password of a file script from its own variable.
    if (header.loadType != "P" && settings.repositoryType == DatabaseType::SqlServer && header.scriptType == "F") {
        // The loop does not stop at a match, so the last QXL_PWD wins when there are several. Its
        // Secret mark is copied along with the value, which keeps the second variable marked like
        // the first.
        const ScriptVariable* password = nullptr;
        for (const ScriptVariable& variable : environment.Variables())
            if (variable.Name == "QXL_PWD")
                password = &variable;
        if (password != nullptr)
            environment.Add({"SQLCMDPASSWORD", password->Value, password->Secret});
    }
    return environment;
}

// Gathers names, lines and language into one request for WriteScriptFile. The request borrows the
// language table, the environment and the repository access by pointer, so all three must live
// until that call returns. Exceptions pass through to RunExportTask, which turns them into a task
// failure.
std::unique_ptr<GeneratedScript> WriteExportScript(TaskContext& context, const TaskScriptHeader& header,
                                                   const ScriptEnvironment& environment)
{
    Quorix::SingleConnectionDaoFactory factory(context.session);
    std::shared_ptr<Quorix::Dao::IScriptLanguageTable> languages = factory.CreateScriptLanguageTable(nullptr);
    const std::int32_t jobKey = context.task.jobKey;
    const std::int32_t taskKey = context.task.taskKey;
    const std::int32_t sequence = context.sequence;
    const std::int32_t scriptKey = header.scriptKey;
    ScriptFileRequest request;
    request.WorkDirectory = context.settings.workDirectory;
    // Sequence 12, job 5, task 7 and thread 3 give "qxl12j5t7h3"; the letters between the numbers
    // keep job 1, task 23 apart from job 12, task 3.
    request.BaseName = Format("qxl%dj%dt%dh%d", sequence, jobKey, taskKey, context.jobThread);
    // With sequence 12 and slot 0 the suffix is "_12_0".
    request.EnvironmentNameSuffix = Format("_%ld_%d", static_cast<long>(sequence), context.slotIndex);
    request.Type = header.languageType;
    request.Variables = &environment;
    // Script type "F" takes its lines from the work tables by job, task and sequence; any other
    // type takes them from the stored script by its key.
    request.Lines = header.scriptType == "F" ? ReadWorkTaskScriptLines(factory, jobKey, taskKey, sequence)
                                             : ReadScriptLines(factory, scriptKey);
    request.Languages = languages.get();
    request.MetaCom = &context.metaCom;
    request.KeepLineEnds = false;
    return WriteScriptFile(request);
}

// Every line of the file an error row; a file that cannot be opened is
// logged.
void WriteErrorRows(TaskContext& context, const std::string& path, const std::string& jobName,
                    const char* writeErrorLine)
{
    if (!ForEachFileLine(
            path,
            [&](std::string& line) {
                // A row that cannot be written is logged and the remaining lines are still tried,
                // so one bad row does not lose the rest of the file.
                const std::string text = ErrorRowText(line);
                if (!context.metaCom.WriteErrorRow("I", jobName, context.task.taskName, context.sequence, text, "", "",
                                                   context.task.taskKey, context.task.jobKey, ""))
                    context.Log(LogLevel::Error, writeErrorLine);
            },
            ScriptOutputLineLength))
        context.Log(LogLevel::Error, "Failure to open Audit file. " + OpenFailureText(path, errno));
}

// The script's audit file: status, message and audit rows; then, for a
// status the script may not report, the whole file again as error rows.
void JudgeAuditFile(TaskContext& context, const std::string& auditFile, const std::string& jobName)
{
    TaskExchangeState& exchange = context.exchange;
    // Defaults for a script that reports nothing; they are set before the file is read because the
    // reader puts the script's own status and message in their place.
    exchange.status = -1;
    exchange.message = NoReturnStatusMessage;
    const ToolResultLog log =
        ReadToolResultLog(context, auditFile, {"Script", "QxWrkAudit write error17.", true, AuditTextLength});
    // A script that left no audit file, or no status in it, did not report
    // an outcome: the task fails rather than pass as a warning.
    if (!log.opened || log.statusText.empty())
        exchange.status = -2;
    context.Log(LogLevel::Trace, Format("Task %d Task Message: %s", context.task.taskKey, exchange.message.c_str()));
    // Only a status the script really wrote is judged here. A missing file or missing status has
    // already become -2 and must not turn into -3.
    if (log.opened && !log.statusText.empty() && !IsValidScriptStatus(exchange.status)) {
        context.Log(LogLevel::Trace, Format("Task %d Non valid return status from script", context.task.taskKey));
        exchange.status = -3;
        // The new message is built from the old one and from the status text as written, so the
        // script's own words survive the replacement.
        exchange.message = InvalidReturnCodeMessage(log.statusText, exchange.message);
        WriteErrorRows(context, auditFile, jobName, "QxWrkError. write error.");
    }
}

}  // namespace

// The result tells whether the common end of the task should follow, not whether the export
// worked: an unsupported host type returns true with status -2. Callers must read the exchange
// status for the outcome.
bool RunExportTask(TaskContext& context)
{
    TaskExchangeState& exchange = context.exchange;
    exchange.flag = "REJOIN";
    exchange.status = 1;
    context.Log(LogLevel::Trace,
                Format("Export Host Script called for Job %d, Task %d, Seq %d", context.task.jobKey,
                       context.task.taskKey, context.sequence));
    // Task keys start at 1; zero or a negative key is refused before anything is looked up.
    if (context.task.taskKey < 1) {
        const Quorix::Rdbms::SessionError error = StatementError(context);
        context.Log(LogLevel::Error,
                    Format("Thread Job Exec Script call error. Bad Task number. %s. %s. %s", exchange.flag.c_str(),
                           error.state.c_str(), error.message.c_str()));
        exchange.message = "Bad task number passed. Failed ";
        exchange.status = -2;
        return false;
    }
    TaskScriptHeader header;
    if (!ReadExportScriptHeader(context, header))
        return false;
    // Checked before the repository lookups and before any file is written, so a script for
    // another host leaves no work files behind.
    if (header.hostType == "U" || header.hostType == "H") {
        exchange.message = "Windows scheduler does not support Unix scripts for selected target";
        exchange.status = -2;
        return true;
    }
    if (header.hostType != "W") {
        exchange.message = CutTo("Invalid host type " + header.hostType, TaskMessageLength);
        exchange.status = -2;
        return true;
    }

    context.Log(LogLevel::Trace, Format("Task %d Reading script from qx_wrk_task_scr_line", context.task.taskKey));
    ExportRecords records;
    if (!ReadExportRecords(context, header, records))
        return false;
    const ScriptEnvironment environment = BuildEnvironment(context, header, records);

    // Declared outside the try block because the file names, the command line and the child
    // environment are taken from it until the end of the run.
    std::unique_ptr<GeneratedScript> script;
    try {
        script = WriteExportScript(context, header, environment);
    } catch (const std::exception& error) {
        FailScriptLines(context, error);
        return false;
    }
    context.Log(LogLevel::Trace, Format("Task %d Creating script and command file", context.task.taskKey));
    const std::string scriptFile = script->GetScriptFileName();
    const std::string auditFile = script->GetAuditFileName();
    const std::string errorFile = script->GetErrorFileName();
    // This copy, cut to 1024, serves the log lines only; RunCommand below gets the full command
    // line.
    const std::string commandLine = CutTo(ToStdString(script->GetCommandLine()), 1024);
    context.Log(LogLevel::Trace, Format("Task %d Execute script %s", context.task.taskKey, commandLine.c_str()));

    // Has to succeed before the command starts, since the interpreter is about to open these
    // files.
    if (!ScriptFilesReleased(context, *script, header.languageType))
        return false;

    const CommandResult result = RunCommand(ToStdString(script->GetCommandLine()), script->ChildEnvironment());
    LogScriptRun(context, scriptFile, result);
    // This is the case of a command that could not be run properly, so no audit file is read and
    // the system's message becomes the task's.
    if (result.HasFailed()) {
        exchange.message = CutTo(ToUtf8(result.Message), TaskMessageLength);
        exchange.status = -2;
        return false;
    }
    if (const std::string lost = ScriptOutputLost(*script); !lost.empty()) {
        // What the script wrote before its output was cut is no outcome;
        // its errors still become error rows.
        FailTaskWithErrorRow(context, lost);
        WriteErrorRows(context, errorFile, records.jobName, "QxWrkError write error.");
        return false;
    }
    // A nonzero exit code is traced and nothing more: a script that exits with 1 but writes a
    // valid status to its audit file keeps that status.
    if (result.ExitCode != 0)
        context.Log(
            LogLevel::Trace,
            Format("Task %d Execute %s returned %u", context.task.taskKey, commandLine.c_str(), result.ExitCode));
    JudgeAuditFile(context, auditFile, records.jobName);
    // The error file is read whatever the audit file said. Its lines become error rows but leave
    // status and message as they were judged.
    WriteErrorRows(context, errorFile, records.jobName, "QxWrkError write error.");
    return true;
}
