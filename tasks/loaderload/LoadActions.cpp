#include "tasks/loaderload/LoadActions.h"

#include <array>
#include <cstring>
#include <ctime>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "repository/RepositoryText.h"
#include "tasks/TaskSteps.h"
#include "tasks/loaderload/LoadWorkDirectory.h"

using namespace Quorix::Odbc;

namespace {

constexpr std::size_t ParameterLength = 4001;
constexpr std::size_t LoggedActionLength = 256;

std::string ActionsQuery(const TaskSettings& settings, std::int32_t objectKey)
{
    std::string query = "Select la_program,la_param1,la_param2  from ";
    if (settings.repositoryType == DatabaseType::Oracle)
        query += "qx_load_act, qx_dbc_connect WHERE la_obj_key = " + std::to_string(objectKey) +
            " AND la_connect_key = dc_obj_key ";
    else
        query += RepositoryTablePrefix(settings) + "qx_load_act" + " LEFT OUTER JOIN " +
            RepositoryTablePrefix(settings) + "qx_dbc_connect" +
            " ON la_connect_key = dc_obj_key WHERE la_obj_key = " + std::to_string(objectKey);
    return query + " and la_type = 'A' order by la_act_number" + RepositoryStatementEnd(settings);
}

// The actions in their order; the task's status and message say when they
// could not all be read.
std::vector<FileAction> ReadActions(TaskContext& context, const LoadActionsRequest& request)
{
    TaskExchangeState& exchange = context.exchange;
    context.Log(LogLevel::Trace, "Looking for Load actions to perform.");
    ReleaseStatement(context);
    std::array<std::array<char, ParameterLength>, 3> columns {};
    std::array<SQLLEN, 3> indicators {};
    Quorix::Rdbms::SessionStatement& statement = context.statement;
    for (SQLUSMALLINT column = 1; column <= 3; ++column)
        statement.BindColumn(column, SQL_C_CHAR, columns[column - 1].data(), ParameterLength, &indicators[column - 1]);
    auto textOf = [&](std::size_t column) {
        return indicators[column] == SQL_NULL_DATA
            ? std::string()
            : std::string(columns[column].data(), strnlen(columns[column].data(), ParameterLength));
    };

    std::vector<FileAction> actions;
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(ActionsQuery(context.settings, request.objectKey)))) {
        const Quorix::Rdbms::SessionError error = StatementError(context);
        context.Log(LogLevel::Error,
                    Format("Load Action table lookup error %s. %s", error.state.c_str(), error.message.c_str()));
        exchange.status = -1;
        exchange.message = "Error when reading load actions table. Failed ";
    }
    const std::time_t now = std::time(nullptr);
    std::tm localTime {};
    localtime_r(&now, &localTime);
    for (;;) {
        const SQLRETURN rc = statement.Fetch();
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            FailLookup(context, "Load action table fetch lookup error",
                       "Could not fetch load table from qx_load_tab. Failed ");
            break;
        }
        const LoadActionRow row {textOf(0), textOf(1), textOf(2)};
        context.Log(LogLevel::Trace, Format("Performing load action: %s.", row.program.c_str()));
        if (std::optional<FileAction> action = MakeFileAction(row, request, localTime))
            actions.push_back(std::move(*action));
    }
    ReleaseStatement(context);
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
        for (const FileActionFailure& failure : failures) {
            if (!metaCom.WriteErrorRow("I", exchange.jobName, exchange.taskName, request.sequence, failure.text, "", "",
                                       request.taskKey, request.jobKey, "")) {
                context.Log(LogLevel::Error, failure.text);
                context.Log(LogLevel::Error, "QxWrkError write error.");
            }
        }
        if (!failures.empty()) {
            exchange.message = "Unexpected return when issuing the file action. Please review the detail log.";
            context.Log(LogLevel::Trace, Format("%s (%d)", exchange.message.c_str(), failures.front().error));
            exchange.status = -1;
            continue;
        }
        const std::string completed = "File Action: " + action.text + " completed";
        if (!metaCom.WriteAuditRow("I", exchange.jobName, exchange.taskName, request.sequence, completed, "", "",
                                   request.taskKey, request.jobKey)) {
            context.Log(LogLevel::Error, completed);
            context.Log(LogLevel::Error, "QxWrkAudit write error22.");
        }
    }
}
