#pragma once
// Where a native or retro load's loader writes its result file: the work
// directory of the connection its table names, read from the repository on
// the job thread's statement.

#include <string>

#include "repository/WorkDirectoryTable.h"
#include "tasks/TaskContext.h"

// The table of the task's object (load or retro table), read with the
// connection it names.
struct WorkDirectoryLookup {
    const WorkDirectoryTable& table;
    // The query's second column is the connection's type; a Unix or Hadoop
    // connection ("U", "H") works in the scheduler's work directory.
    bool withConnectionType = false;
    const char* executeFailure;
    const char* fetchFailure;
};

// The directory, ending with a separator; the scheduler's work directory
// when the table names no connection or its connection has no directory.
// False with status -2 and the lookup's message when the query fails.
bool ReadLoadWorkDirectory(TaskContext& context, const WorkDirectoryLookup& lookup, std::string& workDirectory);
