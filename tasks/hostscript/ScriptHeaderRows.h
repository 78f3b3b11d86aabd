#pragma once
// Reads the rows of a script-header query on the job thread's statement.

#include <string>

#include "tasks/TaskContext.h"
#include "tasks/hostscript/ScriptHeader.h"

// Runs the query and reads its rows into header, the last row winning:
// host type, script type, load type, work directory, script, load and
// connection keys, with withSourceConnection the source connection's key,
// then the language's type letter, key and name. Logs the header read.
// False with status -2 and the message when the query or a fetch fails.
bool ReadScriptHeaderRows(TaskContext& context, const std::string& query, bool withSourceConnection,
                          TaskScriptHeader& header);
