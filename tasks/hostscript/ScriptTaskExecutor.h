#pragma once
// The executor of every task whose work is a script or a file, and its
// branch that writes and runs a generated host script.

#include "tasks/hostscript/ScriptTaskContext.h"

// Runs a task whose work is a script or a file and leaves its status and
// message in the context. True when the task went through to the end of its
// branch, false when it stopped early.
bool ExecuteScriptTask(ScriptTaskContext& context, bool targetAware);

// Writes the task's script, runs it and reads its result files; false when
// the task stopped before its outcome could be read.
bool RunGeneratedHostScript(ScriptTaskContext& context, bool targetAware, bool withObjectRecord);
