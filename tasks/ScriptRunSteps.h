#pragma once
// Steps of the executors that write a task's script and run it: the failure
// when it cannot be written, the wait until no other process (a virus
// scanner, say) holds its files, and the judgement whether its output files
// hold all it wrote.

#include <exception>

#include "repository/ScriptType.h"
#include "tasks/CommandResult.h"
#include "tasks/GeneratedScript.h"
#include "tasks/TaskContext.h"

// How long a file another process holds is waited for.
inline constexpr int FileLockWaitSeconds = 600;

// The script could not be written from its lines: logged, status -2 with
// "Error fetching script lines ", the statement released. A file that could
// not be created or written (ScriptFileError) fails the task with the
// file and the reason instead, in its message and an error row.
void FailScriptLines(TaskContext& context, const std::exception& error);

// True once nobody holds the script's batch file and, for a user-defined
// language, its body file; otherwise status -2 with a message naming the
// file still held.
bool ScriptFilesReleased(TaskContext& context, const GeneratedScript& script, const ScriptType& language);

// Logs the end of the script's run, with the run's failure when it had one.
void LogScriptRun(TaskContext& context, const std::string& scriptFile, const CommandResult& result);

// Empty when the script's output files hold all it wrote; otherwise the
// reason, naming the file: an output file on a file system left full by
// the run may have lost what the script wrote after that.
std::string ScriptOutputLost(const GeneratedScript& script);
