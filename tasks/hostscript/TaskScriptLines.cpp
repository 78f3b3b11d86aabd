#include "tasks/hostscript/TaskScriptLines.h"

#include <cstring>

#include "common/Format.h"
#include "tasks/TaskSteps.h"

using namespace Quorix::Odbc;

std::string BuildTaskScriptLinesQuery(const TaskSettings& settings, std::int32_t jobKey, std::int32_t taskKey,
                                      std::int32_t sequence)
{
    return "Select wtsl_line from " + RepositoryTablePrefix(settings) + "qx_wrk_task_scr_line " +
        Format("where wtsl_job_key = %d and wtsl_task_key = %d and wtsl_sequence = %d", jobKey, taskKey, sequence) +
        " order by wtsl_line_no" + RepositoryStatementEnd(settings);
}

TaskScriptLinesRead ReadTaskScriptLines(ScriptTaskContext& context, std::vector<std::string>& lines,
                                        Quorix::Rdbms::SessionError& error)
{
    std::vector<char> line(4001, '\0');
    SQLLEN indicator = 0;
    Quorix::Rdbms::SessionStatement& statement = context.statement;
    statement.BindColumn(1, SQL_C_CHAR, line.data(), static_cast<SQLLEN>(line.size()), &indicator);
    const std::string query = BuildTaskScriptLinesQuery(context.settings, context.exchange.jobKey,
                                                        context.exchange.taskKey, context.sequence);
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
