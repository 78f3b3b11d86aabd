#include "tasks/sqlblock/SqlBlockRunner.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/EnvironmentMarker.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryText.h"
#include "tasks/WorkFiles.h"
#include "tasks/childprogram/ChildProgramRun.h"
#include "tasks/childprogram/ResultFileLines.h"
#include "tasks/childprogram/SqlBlockArguments.h"

namespace {

constexpr std::int32_t UpdateBlockCode = 16;
constexpr int LockWaitSeconds = 600;
constexpr std::size_t LineTextLength = 255;
constexpr std::size_t MessageLength = 258;

std::string ErrorText(int error)
{
    return Format("Err:%d %-100s", error, std::strerror(error));
}

// Writes an information line of the runner as an error-log row; false,
// with the line logged, when the row cannot be written.
bool WriteInformationRow(TaskContext& context, const std::string& line, const char* failureText)
{
    if (context.metaCom.WriteErrorRow("I", context.task.jobName, context.task.taskName, context.sequence, line, "", "",
                                      context.task.taskKey, context.task.jobKey, ""))
        return true;
    context.Log(LogLevel::Error, line);
    context.Log(LogLevel::Error, failureText);
    return false;
}

// Opens one of the runner's files, waiting while another process holds it.
std::FILE* OpenRunnerFile(TaskContext& context, const std::string& path)
{
    std::FILE* file = nullptr;
    if (!context.openFileWaitingForLock(file, path, "rt", context.task.taskKey, LockWaitSeconds, false))
        return nullptr;
    return file;
}

// A file whose rows all went in is not needed any more; one with a row
// that failed stays for inspection.
void CloseRunnerFile(std::FILE* file, const std::string& path, bool rowFailed)
{
    std::fclose(file);
    if (!rowFailed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
}

void ReadLogFile(TaskContext& context, std::FILE* file, SqlBlockRun& run)
{
    TaskExchangeState& exchange = context.exchange;
    bool rowFailed = false;
    const std::vector<std::string> lines = ReadResultLines(file, true);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string line = CutTo(lines[i], LineTextLength);
        if (i == 0) {
            context.Log(LogLevel::Trace, "QxlSQL return status: " + line);
            exchange.status = LeadingNumber(line);
            run.statusText = line;
        } else if (i == 1) {
            context.Log(LogLevel::Trace, "QxlSQL return message: " + line);
            exchange.message = line;
        } else if (!WriteInformationRow(context, line, "QxWrkError write error.")) {
            rowFailed = true;
        }
    }
    CloseRunnerFile(file, run.logFile, rowFailed);
}

void ReadDetailFile(TaskContext& context, std::FILE* file, const SqlBlockRun& run)
{
    bool rowFailed = false;
    for (const std::string& line : ReadResultLines(file, true))
        if (!WriteInformationRow(context, line, "QxWrkError write error18."))
            rowFailed = true;
    CloseRunnerFile(file, run.detailFile, rowFailed);
}

}  // namespace

bool RunSqlBlock(TaskContext& context, SqlBlockRun& run)
{
    TaskExchangeState& exchange = context.exchange;
    const TaskSettings& settings = context.settings;
    context.Log(LogLevel::Trace,
                Format("SQL Block process called for Job %d, Task %d, Seq %d", context.task.jobKey,
                       context.task.taskKey, context.sequence));
    const std::string files =
        Format("%sQxlSQL_S%d_T%d", settings.workDirectory.c_str(), context.sequence, context.task.taskKey);
    run.detailFile = files + ".det";
    run.logFile = files + ".log";

    SqlBlockArguments arguments;
    arguments.metaDsn = MakeEnvironmentMarker(MetaEnvDsn);
    arguments.metaUserName = MakeEnvironmentMarker(MetaEnvUser);
    arguments.metaPassword = MakeEnvironmentMarker(MetaEnvPassword);
    arguments.metaSchema = MakeEnvironmentMarker(MetaEnvSchema);
    arguments.metaDsnArchitecture = MakeEnvironmentMarker(MetaEnvDsnArchitecture);
    arguments.sequence = context.sequence;
    arguments.eventLevel = settings.logLevel;
    // The runner takes the directory without its trailing separator.
    arguments.workDirectory =
        settings.workDirectory.substr(0, settings.workDirectory.empty() ? 0 : settings.workDirectory.size() - 1);
    arguments.outputFile = run.detailFile;
    arguments.processType = run.resultCode == UpdateBlockCode ? "update" : "custom";
    arguments.objectKey = run.objectKey;
    arguments.objectType = run.objectType;
    const ChildProgramCommand command {
        settings.programDirectory + SqlBlockProgramName,
        arguments.ToCommandLine(1),
        run.logFile,
        run.logFile,
    };
    context.Log(LogLevel::Trace, CommandLineText(command));

    const ChildProgramExit result = RunChildProgram(command);
    context.Log(LogLevel::Trace, "SQLBlock call. " + ErrorText(result.error));
    context.Log(LogLevel::Trace,
                Format("SQL Block process returned %d for Job %d, Task %d, Seq %d", result.Returned(),
                       context.task.jobKey, context.task.taskKey, context.sequence));
    if (!result.Started()) {
        const std::string message = StartFailureMessage(SqlBlockProgramName, result);
        exchange.message = CutTo(message, MessageLength);
        context.Log(LogLevel::Trace, message);
        exchange.status = -2;
        return false;
    }

    // Only what the runner wrote decides; a runner that wrote nothing failed.
    exchange.message = "Execution of application QxlSQL.exe failed! Please check the scheduler log-file.";
    exchange.status = -2;
    run.statusText.clear();
    if (std::FILE* file = OpenRunnerFile(context, run.logFile)) {
        context.Log(LogLevel::Trace, "QxlSQL log file opened.");
        ReadLogFile(context, file, run);
    } else {
        const std::string error = OpenFailureText(run.logFile, errno);
        context.Log(LogLevel::Error, "Failure to open log file. " + error);
        exchange.message = CutTo("Failure to open Audit file. " + error, MessageLength);
    }
    if (std::FILE* file = OpenRunnerFile(context, run.detailFile)) {
        context.Log(LogLevel::Trace, "QxlSQL aud file opened.");
        ReadDetailFile(context, file, run);
    } else {
        context.Log(LogLevel::Error, "Failure to open aud file. " + OpenFailureText(run.detailFile, errno));
    }
    if (exchange.status == 0)
        exchange.status = -2;
    context.Log(LogLevel::Trace, "QxlSQL result: " + exchange.message);
    return true;
}
