#include "tasks/hostscript/TaskScriptLines.h"

#include <cstring>

#include "repository/ScriptHeaderQuery.h"
#include "tasks/TaskSteps.h"

using namespace Quorix::Odbc;

TaskScriptLinesRead ReadTaskScriptLines(ScriptTaskContext& context, std::vector<std::string>& lines,
                                        Quorix::Rdbms::SessionError& error)
{
    std::vector<char> line(4001, '\0');
    SQLLEN indicator = 0;
    Quorix::Rdbms::SessionStatement& statement = context.statement;
    statement.BindColumn(1, SQL_C_CHAR, line.data(), static_cast<SQLLEN>(line.size()), &indicator);
    const std::string query =
        TaskScriptLinesQuery(RepositoryTablePrefix(context.settings), context.settings.repositoryType,
                             context.exchange.jobKey, context.exchange.taskKey, context.sequence);
    TaskScriptLinesRead outcome = TaskScriptLinesRead::Complete;
    if (!SQL_SUCCEEDED(statement.ExecuteDirect(query))) {
        error = StatementError(context);
        outcome = TaskScriptLinesRead::QueryFailed;
    } else {
        for (;;) {
            const SQLRETURN rc = statement.Fetch();
            if (rc == SQL_NO_DATA)
                break;
            if (!SQL_SUCCEEDED(rc)) {
                error = StatementError(context);
                outcome = TaskScriptLinesRead::FetchFailed;
                break;
            }
            lines.push_back(indicator == SQL_NULL_DATA ? std::string()
                                                       : std::string(line.data(), strnlen(line.data(), line.size())));
        }
    }
    ReleaseStatement(context);
    return outcome;
}
