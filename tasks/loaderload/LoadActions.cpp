/*
 * Carries out the file actions that the repository holds for a load table. ReadActions turns the
 * fetched rows into FileAction values before the first one is carried out, and PerformLoadActions
 * then does them in row order. Each action ends in either one completed audit row or an error row
 * per failure. Both functions report through the exchange's status and message, so a later failure
 * replaces the message of an earlier one, and a later success resets neither.
 */
#include "tasks/loaderload/LoadActions.h"

#include <ctime>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"
#include "tasks/loaderload/LoadWorkDirectory.h"

namespace {

// Limits the trace line only; the audit row gets the action's whole text.
constexpr std::size_t LoggedActionLength = 256;

// The actions in their order; the task's status and message say when they
// could not all be read.
std::vector<FileAction> ReadActions(TaskContext& context, const LoadActionsRequest& request)
{
    TaskExchangeState& exchange = context.exchange;
    context.Log(LogLevel::Trace, "Looking for Load actions to perform.");
    SessionRead read = ThreadStatement(context);
    const LoadActionRows actionRows = ReadLoadActions(read, RepositoryNamingOf(context.settings), request.objectKey);
    if (actionRows.executeFailure) {
        const Quorix::Rdbms::SessionError& error = *actionRows.executeFailure;
        context.Log(LogLevel::Error,
                    Format("Load Action table lookup error %s. %s", error.state.c_str(), error.message.c_str()));
        exchange.status = -1;
        exchange.message = "Error when reading load actions table. Failed ";
    }
    // One local time serves all rows, so date tokens of the same run agree even if the second
    // changes between two rows. localtime_r fills the caller's own struct, which calls on other
    // threads cannot overwrite.
    const std::time_t now = std::time(nullptr);
    std::tm localTime {};
    localtime_r(&now, &localTime);
    std::vector<FileAction> actions;
    for (const LoadActionRow& row : actionRows.fetched.rows) {
        context.Log(LogLevel::Trace, Format("Performing load action: %s.", row.program.c_str()));
        // A row that names no file action yields nothing and is passed over without touching the
        // status.
        if (std::optional<FileAction> action = MakeFileAction(row, request, localTime))
            actions.push_back(std::move(*action));
    }
    // The rows in hand became actions before this test, so they are returned and still carried out
    // after a fetch failure.
    if (actionRows.fetched.failure)
        FailLookup(context, "Load action table fetch lookup error", actionRows.fetched.failure->error,
                   "Could not fetch load table from qx_load_tab. Failed ");
    return actions;
}

}  // namespace

void PerformLoadActions(TaskContext& context, const LoadActionsRequest& request)
{
    TaskExchangeState& exchange = context.exchange;
    CQxlMetaCom& metaCom = context.metaCom;
    for (const FileAction& action : ReadActions(context, request)) {
        context.Log(LogLevel::Trace, Format("Executing action: %s.", CutTo(action.text, LoggedActionLength).c_str()));
        const std::vector<FileActionFailure> failures = DoFileAction(action, request);
        // One action can fail for several files: three failures give three error rows, but set the
        // status once. A row that cannot be written goes to the log instead, so its text is not
        // lost.
        for (const FileActionFailure& failure : failures) {
            if (!metaCom.WriteErrorRow("I", context.task.jobName, context.task.taskName, request.sequence, failure.text,
                                       "", "", request.taskKey, request.jobKey, "")) {
                context.Log(LogLevel::Error, failure.text);
                context.Log(LogLevel::Error, "QxWrkError write error.");
            }
        }
        if (!failures.empty()) {
            exchange.message = "Unexpected return when issuing the file action. Please review the detail log.";
            context.Log(LogLevel::Trace, Format("%s (%d)", exchange.message.c_str(), failures.front().error));
            exchange.status = -1;
            // Skips the completed audit row of the failed action and goes on with the next one.
            continue;
        }
        const std::string completed = "File Action: " + action.text + " completed";
        if (!metaCom.WriteAuditRow("I", context.task.jobName, context.task.taskName, request.sequence, completed, "",
                                   "", request.taskKey, request.jobKey)) {
            context.Log(LogLevel::Error, completed);
            context.Log(LogLevel::Error, "QxWrkAudit write error22.");
        }
    }
}
