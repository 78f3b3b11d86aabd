#pragma once
// Call texts of the procedures a task runs on its target, by database type.
// Every procedure receives the run's sequence number, job name, task name,
// job key and task key, and answers a status and a message either through
// two output parameters or as result rows.

#include <cstdint>
#include <string>
#include <string_view>

#include "repository/structQxlProcedure.h"
#include "repository/structQxlTask.h"

namespace Quorix::TargetAccess {

// Netezza, Greenplum and ParAccel answer with result rows; every other
// database type through output parameters.
bool AnswersWithResultRows(int32_t databaseType);

// The name that stands after "call": what the database type calls the
// procedure by.
std::string CalledName(const structQxlProcedure& procedure);

// The call of a result-row procedure with the task's identity and the
// procedure's parameter pairs (Netezza: the values; Greenplum and ParAccel:
// an array of name and value pairs, the task's result message and code).
std::string ResultRowCallText(const structQxlProcedure& procedure, const structQxlTask& task);

// The call of an output-parameter procedure: the task's identity, then two
// parameter markers (message, status); a Teradata macro gets the task's
// current message and code as literals instead.
std::string OutputParameterCallText(const structQxlProcedure& procedure, const structQxlTask& task);

}  // namespace Quorix::TargetAccess
