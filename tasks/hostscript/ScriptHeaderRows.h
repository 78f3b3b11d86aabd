#pragma once
// Takes a script header read from the repository into the task.

#include "tasks/TaskContext.h"
#include "tasks/hostscript/ScriptHeader.h"

// The last row read becomes the header, which is logged. False with status
// -2 and the message when the read failed; a statement that could not run
// is logged as it stood, and leaves the header as it was.
bool TakeScriptHeader(TaskContext& context, const SessionRows<ScriptHeaderRow>& rows, TaskScriptHeader& header);
