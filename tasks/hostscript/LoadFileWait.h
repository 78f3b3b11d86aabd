#pragma once
// Before a file load: the load table's file settings with their parameters
// replaced, the wait for the data file (or its trigger file), the check that
// both exist, and the trigger file's values stored as repository
// parameters. After a successful load: the renames of the loaded files.

#include "tasks/hostscript/ScriptTaskContext.h"

// Fills context.loadFile. True when the load may go on; false when the task
// stops here with the status and message set.
bool PrepareLoadFiles(ScriptTaskContext& context);

// Renames the trigger file, then the data file, where the load table names
// an archive place for them.
void RenameLoadedFiles(ScriptTaskContext& context);
