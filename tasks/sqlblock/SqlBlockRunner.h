#pragma once
// The SQL-block runner: a block procedure handed to the tool's SQL-block
// program (QxlSQL.exe in the program directory), which reads the block
// from the repository, runs it on the target and reports in two files of
// the work directory: its output (status, message, information lines) and
// the detail file it writes itself (information lines).

#include <cstdint>
#include <string>

#include "tasks/TaskContext.h"

inline constexpr const char* SqlBlockProgramName = "QxlSQL.exe";

struct SqlBlockRun {
    // 16 runs the block as an update, 17 (any other) as a custom block.
    std::int32_t resultCode = 17;
    std::int32_t objectType = 0;
    std::int32_t objectKey = 0;

    // Filled by the run: the two files and the first line of the log (the
    // status as the runner wrote it).
    std::string detailFile;
    std::string logFile;
    std::string statusText;
};

// Runs the block for the exchange's job and task and leaves status and
// message in the exchange; every information line becomes an error-log row
// with status "I". False only when the runner could not be started.
bool RunSqlBlock(TaskContext& context, SqlBlockRun& run);
