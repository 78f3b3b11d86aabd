#pragma once
// Result code 13: a retro table loaded by the loader program. On a DB2
// repository (the retrofit load) the loader writes its result file into
// the scheduler's work directory; on the others into the work directory of
// the table's source connection, and on SQL Server the identity of the
// table named like the task is checked afterwards.

#include "tasks/TaskContext.h"

// Leaves status and message in the exchange. False when the task stopped
// before its common end.
bool RunRetroLoad(TaskContext& context);

// The statement that checks the identity of the table named like the task.
std::string IdentityCheckStatement(const std::string& taskName);
