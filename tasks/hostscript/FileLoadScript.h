#pragma once
// The load script of a flat-file load on a repository that is not Oracle:
// host commands run as a batch file, then SQL (a bulk insert on SQL Server,
// a load command on DB2) run on the job thread's repository connection.

#include <cstdint>
#include <string>
#include <vector>

#include "tasks/hostscript/ScriptTaskContext.h"

// The task's lines parted into host commands (lines longer than the marker
// "--QX_HOST_CMD " that begin with it, without the marker) and SQL text (the
// other lines, joined without a separator).
struct FileLoadScript {
    std::vector<std::string> hostCommands;
    std::string sql;
};
FileLoadScript SplitFileLoadScript(const std::vector<std::string>& lines);

// The rows a load reports: the sum of its numbers when every value is a
// whole number, else the last value as it stands; empty without values.
std::string SumRowCounts(const std::vector<std::string>& counts);

// Runs the task's load script after its files were found. True when the
// load went through (status 1, the message naming the rows loaded and the
// data file); false when the task stops with status -2.
bool RunFileLoadScript(ScriptTaskContext& context);
