#pragma once
// The loader program run of native and retro loads: the loader processes
// the task's object and writes its outcome (status, message, audit lines)
// on its standard output and error, both into one result file, which the
// job thread reads once the loader has ended.

#include <cstdint>
#include <optional>
#include <string>

#include "tasks/TaskContext.h"
#include "tasks/childprogram/ChildProgramRun.h"

struct LoaderLoadRequest {
    std::int32_t objectKey = 0;
    std::string resultPath;
    // Passed only when given.
    std::optional<std::int32_t> jobNumber;
    std::optional<std::int32_t> taskNumber;
    std::optional<std::string> database;
};

// Runs the loader to its end (no time limit), the command logged first.
ChildProgramExit RunLoaderForLoad(TaskContext& context, const LoaderLoadRequest& request);

// Reads the loader's result file into the exchange: status -2 with the
// failure message unless the file has a status line; line 2 the message;
// every further line an information row of the audit log (auditWriteError
// logged when one cannot be written). A file that cannot be opened leaves
// -2 with the reason.
void ReadLoaderResultFile(TaskContext& context, const std::string& resultPath, const char* auditWriteError);

// What the loader was told when the command interpreter could not start it.
inline constexpr const char* LoaderStartFailure = "Unexpected system error when executing program QxlOdl.exe";

// Status -2 with the start failure, logged.
void FailLoaderStart(TaskContext& context);
