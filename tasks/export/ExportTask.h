#pragma once
// Result code 11: an export done by a host script. The script's header
// names its connection, language and lines; its environment describes the
// export, its one source table and the repository; the script runs through
// the command interpreter, and its audit and error files become the task's
// status, message, audit rows and error rows.

#include "tasks/TaskContext.h"

// Leaves status and message in the exchange. False when the task stopped
// before its common end (a lookup failed or the script could not run).
bool RunExportTask(TaskContext& context);
