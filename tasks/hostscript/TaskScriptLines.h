#pragma once
// The lines the repository prepared for one task of one job run
// (qx_wrk_task_scr_line), read on the job thread's statement.

#include <string>
#include <vector>

#include "rdbms/SessionError.h"
#include "tasks/hostscript/ScriptTaskContext.h"

enum class TaskScriptLinesRead { Complete, QueryFailed, FetchFailed };

// Appends the task's lines in order (a NULL line as an empty one) until the
// end or a failure, whose diagnostics go to error; the statement is
// released.
TaskScriptLinesRead ReadTaskScriptLines(ScriptTaskContext& context, std::vector<std::string>& lines,
                                        Quorix::Rdbms::SessionError& error);
