#pragma once
// The loader-program executor: a task's work handed to the loader program
// (QxlOdl.exe in the program directory), whose standard output (the log
// file: status, message, audit lines) and error output (the detail file:
// error lines) become the task's outcome and its audit and error rows.

#include <cstdint>
#include <string>

#include "tasks/TaskContext.h"

inline constexpr const char* LoaderProgramName = "QxlOdl.exe";

// What a run leaves besides the task's status and message.
struct LoaderRunOutcome {
    std::string logFile;
    std::string detailFile;
    // The first line of the log file (at most 256 characters).
    std::string returnStatusText;
    // The loader's exit status; -1 when it did not start.
    std::int32_t exitStatus = 0;
};

// Runs the loader on the task the repository access object's task record
// names, for the object in context.object, and leaves status and message
// in the exchange. False only when the loader could not be started; true
// otherwise, whatever the loader wrote (nothing written is status -2).
bool RunLoaderProgram(TaskContext& context, LoaderRunOutcome& outcome);
