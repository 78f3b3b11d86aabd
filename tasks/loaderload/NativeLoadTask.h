#pragma once
// Result code 12: a load table loaded by the loader program. On a DB2
// repository the loader writes its result file into the scheduler's work
// directory and nothing follows; on the others the file lies in the work
// directory of the table's connection, and the table's load actions run
// after a load that did not fail.

#include "tasks/TaskContext.h"

// Leaves status and message in the exchange. False when the task stopped
// before its common end (the loader could not be started, or the work
// directory could not be read).
bool RunNativeLoad(TaskContext& context);
