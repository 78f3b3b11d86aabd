#pragma once
// The script header of an export task: from the task's header row in the
// work tables, or, for an export reached through a target-aware task, from
// the export's own script and connection.

#include "tasks/TaskContext.h"
#include "tasks/hostscript/ScriptHeader.h"

// Reads the header (the last row wins); false with status -2 and a message
// when it cannot be read.
bool ReadExportScriptHeader(TaskContext& context, TaskScriptHeader& header);
