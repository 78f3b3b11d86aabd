#pragma once
// Steps of the executors that write a task's script and run it: the failure
// when its lines cannot be read, and the wait until no other process (a
// virus scanner, say) holds its files.

#include <exception>

#include "repository/ScriptType.h"
#include "tasks/GeneratedScript.h"
#include "tasks/TaskContext.h"

// How long a file another process holds is waited for.
inline constexpr int FileLockWaitSeconds = 600;

// The script could not be written from its lines: logged, status -2 with
// "Error fetching script lines ", the statement released.
void FailScriptLines(TaskContext& context, const std::exception& error);

// True once nobody holds the script's batch file and, for a user-defined
// language, its body file; otherwise status -2 with a message naming the
// file still held.
bool ScriptFilesReleased(TaskContext& context, const GeneratedScript& script, const ScriptType& language);
