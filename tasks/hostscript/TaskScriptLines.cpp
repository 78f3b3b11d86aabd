#include "tasks/hostscript/TaskScriptLines.h"

#include <iterator>

#include "repository/ScriptHeaderReads.h"
#include "tasks/TaskSteps.h"

TaskScriptLinesRead ReadTaskScriptLines(ScriptTaskContext& context, std::vector<std::string>& lines,
                                        Quorix::Rdbms::SessionError& error)
{
    SessionRead read = ThreadStatement(context);
    SessionRows<std::string> rows = ReadTaskScriptLines(read, RepositoryNamingOf(context.settings), context.task.jobKey,
                                                        context.task.taskKey, context.sequence);
    lines.insert(lines.end(), std::make_move_iterator(rows.rows.begin()), std::make_move_iterator(rows.rows.end()));
    if (!rows.failure)
        return TaskScriptLinesRead::Complete;
    error = rows.failure->error;
    return rows.failure->step == SessionStep::Execute ? TaskScriptLinesRead::QueryFailed
                                                      : TaskScriptLinesRead::FetchFailed;
}
