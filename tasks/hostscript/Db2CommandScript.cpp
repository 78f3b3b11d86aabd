/*
 * Runs a task's script lines through the DB2 command line processor and turns what comes back into
 * the task's status, message and log rows. RunDb2CommandScript drives the steps: it reads the
 * current server, has a command file written into a private folder, starts the program, maps its
 * return code and then reads the report. The steps share the context, whose statement serves the
 * server query and whose exchange state carries status and message to the caller. The folder
 * object must outlive the reading of the report, because its destructor deletes the files.
 */
#include "tasks/hostscript/Db2CommandScript.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/SqlDialectSpelling.h"
#include "platform/ProgramRun.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"
#include "tasks/WorkFiles.h"
#include "tasks/hostscript/LoadFileSettings.h"
#include "tasks/hostscript/TaskScriptLines.h"

using namespace Quorix::Odbc;

namespace {

constexpr int LockWaitSeconds = 600;
// fgets keeps one byte for the terminator, so a piece holds at most 254 characters and a longer
// report line becomes several rows: 600 characters and a line end are read as 254, 254 and 93.
constexpr int ReportLineBufferSize = 255;

// The private folder of one run and the files in it, removed whatever way
// the run ends.
class PrivateWorkFolder {
public:
    explicit PrivateWorkFolder(const std::string& pattern)
    {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, terminated copy
        // of the pattern. When it fails, path_ stays empty, which Made() reports.
        std::vector<char> path(pattern.begin(), pattern.end());
        path.push_back('\0');
        if (mkdtemp(path.data()))
            path_ = path.data();
    }
    ~PrivateWorkFolder()
    {
        // With an empty path_ there is no folder to remove. The error_code overload keeps a failed
        // removal from throwing out of the destructor, which would end the program.
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    // A copy would delete the folder while the other object still uses it.
    PrivateWorkFolder(const PrivateWorkFolder&) = delete;
    PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    // Use the result only when Made() is true: with an empty path_ the name would lie in the root
    // directory.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The current server of the repository connection; empty when it cannot be
// read (the task then fails unless the command's outcome says otherwise).
// False when the query could not run at all.
bool ReadCurrentServer(ScriptTaskContext& context, std::string& server)
{
    std::array<char, 257> buffer {};
    SQLLEN indicator = 0;
    Quorix::Rdbms::SessionStatement& statement = context.statement;
    // Each Fetch writes into the bound buffer and indicator, so both must stay alive until the
    // last one.
    statement.BindColumn(1, SQL_C_CHAR, buffer.data(), buffer.size(), &indicator);
    auto fail = [&] { FailLookup(context, "Current Server lookup error", "Cound not find our database name "); };
    if (!SQL_SUCCEEDED(statement.ExecuteDirect("Select CURRENT SERVER from sysibm.sysdummy1" +
                                               StatementEnd(context.settings.repositoryType)))) {
        fail();
        // The statement is shared through the context, so it is released on this path as well as
        // after the loop.
        ReleaseStatement(context);
        return false;
    }
    for (;;) {
        const SQLRETURN rc = statement.Fetch();
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            fail();
            break;
        }
        // A null name becomes an empty text. strnlen stops at the terminator and stays within the
        // buffer if there is none.
        server = indicator == SQL_NULL_DATA ? std::string()
                                            : std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
    }
    ReleaseStatement(context);
    return true;
}

// Writes the command file; false when the task stops.
bool WriteCommandFile(ScriptTaskContext& context, const std::string& path, const std::string& server)
{
    std::string failure;
    // The mode is given at creation because the first line written below holds the password.
    std::FILE* file = CreateFileWithMessage(path, failure, 0600);
    if (!file) {
        context.writePlainLog(LogLevel::Error, failure);
        FailTask(context, failure);
        return false;
    }
    const TaskSettings& settings = context.settings;
    // One error variable runs through all writes and is handed to CloseWorkFile, so a failed write
    // is judged once, at the end.
    int writeError = 0;
    WriteWorkText(file, Db2ConnectLine(server, settings.user, settings.password), writeError);
    std::vector<std::string> lines;
    Quorix::Rdbms::SessionError error;
    const TaskScriptLinesRead read = ReadTaskScriptLines(context, lines, error);
    for (const std::string& line : lines)
        WriteWorkText(file, line + "\n", writeError);
    // The file is closed before the outcome of the line read is looked at, so no outcome leaves it
    // open.
    if (!CloseWorkFile(file, path, writeError, failure)) {
        context.writePlainLog(LogLevel::Error, failure);
        FailTaskWithErrorRow(context, failure);
        return false;
    }
    if (read == TaskScriptLinesRead::Complete)
        return true;
    const bool queryFailed = read == TaskScriptLinesRead::QueryFailed;
    context.Log(LogLevel::Error,
                Format(queryFailed ? "Script line lookup error %s. %s" : "Script header fetch lookup error %s. %s",
                       error.state.c_str(), error.message.c_str()));
    FailTask(context, "Could not find script in qx_wrk_task_scr_line ");
    return !queryFailed;
}

// Every line of the report becomes an error row; rows-committed lines of a
// run that did not fail are added to the message.
void ReadReport(ScriptTaskContext& context, const std::string& path)
{
    TaskExchangeState& exchange = context.exchange;
    std::FILE* report = nullptr;
    // A report that cannot be opened is only logged; status and message keep what the return code
    // gave.
    if (!context.openFileWaitingForLock(report, path, "r", context.task.taskKey, LockWaitSeconds, false) || !report) {
        context.Log(LogLevel::Error, "Failure to open Audit file. " + OpenFailureText(path, errno));
        return;
    }
    char piece[ReportLineBufferSize];
    while (std::fgets(piece, sizeof piece, report)) {
        std::string line(piece);
        // Spaces go together with the line end, so a line of blanks becomes empty and writes no
        // row.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        if (!context.metaCom.WriteErrorRow("I", context.task.jobName, context.task.taskName, context.sequence, line, "",
                                           "", context.auditTaskKey, context.auditJobKey, "")) {
            context.writePlainLog(LogLevel::Error, line);
            context.Log(LogLevel::Error, "QxWrkError write error.");
        }
        // With return code 0 the message "Load completed. " and the line "500 rows committed"
        // become "Load completed. 500 rows committed". Further such lines are appended without a
        // separator until the length limit cuts them.
        if ((exchange.status == 1 || exchange.status == -1) && line.find("rows committed") != std::string::npos)
            exchange.message = CutTo(exchange.message + line, TaskMessageLength);
    }
    // A read that failed (one that would have waited) is no end of the
    // report: what follows was not read.
    const int readError = errno;
    if (std::ferror(report))
        context.Log(LogLevel::Error, "Failure to open Audit file. " + OpenFailureText(path, readError));
    std::fclose(report);
}

}  // namespace

// Return code 0 reaches the last return and gives status 1 without an audit letter; 4 gives -2; 3
// has no case of its own and gives -3 with the number in the message.
Db2ReturnCodeOutcome Db2ReturnCode(int returnCode)
{
    switch (returnCode) {
    case -1: return {-2, "Unexpected system error when executing the script", ""};
    case 1: return {1, "Select returned no rows.", "I"};
    case 2: return {-1, "DB2 Command or SQL statement warning.", "W"};
    case 4: return {-2, "DB2 Command or SQL statement error. Load failed", "E"};
    case 8: return {-2, "DB2 Command line processor system error. Load failed", "E"};
    default:
        if (returnCode > 0)
            return {-3, Format("Unknown return code from DB2 cli. Return code %d", returnCode), "E"};
        return {1, "Load completed. ", ""};
    }
}

// The closing semicolon is needed because the processor is started with -t, which makes it the end
// of a statement. Server SALES without a user gives "CONNECT TO SALES;" and the password is left
// out.
std::string Db2ConnectLine(const std::string& server, const std::string& user, const std::string& password)
{
    return "CONNECT TO " + server + (user.empty() ? std::string() : " USER " + user + " USING " + password) + ";\n";
}

bool RunDb2CommandScript(ScriptTaskContext& context)
{
    TaskExchangeState& exchange = context.exchange;
    // Sequence 12, job 3, task 45 and thread 2 give "qxl12j3t45h2".
    const std::string baseName =
        Format("qxl%dj%dt%dh%d", context.sequence, context.task.jobKey, context.task.taskKey, context.jobThread);
    const std::string workDirectory = JoinDirectoryAndName(context.settings.workDirectory, "");
    const PrivateWorkFolder folder(workDirectory + baseName + ".XXXXXX");
    const std::string commandFile = folder.File(baseName + ".ctl");
    const std::string reportFile = folder.File(baseName + ".aud");

    std::string server;
    if (!ReadCurrentServer(context, server))
        return false;
    if (!folder.Made()) {
        const std::string failure = "An attempt to create the windows file " + workDirectory + baseName +
            ".ctl has failed." + Format(" Error number %d", errno);
        context.writePlainLog(LogLevel::Error, failure);
        FailTask(context, failure);
        return false;
    }
    if (!WriteCommandFile(context, commandFile, server))
        return false;

    context.Log(LogLevel::Trace, Format("Task %d Execute script", context.task.taskKey));
    // The -w option makes db2cmd wait for the command to end, so the return code and the report
    // file named by -z are final when they are read.
    const std::optional<int> returnCode =
        platform::RunProgram({"db2cmd", "-c", "-w", "db2", "-t", "-f", commandFile, "-z", reportFile});
    // No value means the program did not start. The -1 then selects the system error outcome, and
    // the method returns before any audit row or report is handled.
    const Db2ReturnCodeOutcome outcome = Db2ReturnCode(returnCode.value_or(-1));
    exchange.status = outcome.status;
    exchange.message = outcome.message;
    if (!returnCode)
        return false;
    if (!outcome.auditLetter.empty() &&
        !context.metaCom.WriteAuditRow(outcome.auditLetter, context.task.jobName, context.task.taskName,
                                       context.sequence, outcome.message, "", "", context.auditTaskKey,
                                       context.auditJobKey)) {
        context.writePlainLog(LogLevel::Error, outcome.message);
        context.Log(LogLevel::Error, "QxWrkAudit write error30.");
    }
    // Comes after the status is set, because ReadReport decides by it whether to extend the
    // message.
    ReadReport(context, reportFile);
    context.Log(LogLevel::Trace, Format("Task %d Task Message: %s", context.task.taskKey, exchange.message.c_str()));
    return true;
}
