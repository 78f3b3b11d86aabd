#pragma once
// The loader program run of native and retro loads: the loader processes
// the task's object and writes its outcome (status, message, audit lines)
// on its standard output and error, both into one result file, which the
// job thread reads once the loader has ended.

#include <chrono>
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

// On DB2 the loader is told only the object; its result file lies in the
// scheduler's work folder as qxlodl_<job>_<task>_<object>.log.
LoaderLoadRequest Db2LoaderLoadRequest(const TaskContext& context);
// Elsewhere it is told the job and task too (and on Oracle the TNS
// service); its result file lies in the load's work folder as
// qxl_<job>_<task>_<sequence>.log.
LoaderLoadRequest OdbcLoaderLoadRequest(const TaskContext& context, const std::string& workDirectory);

// What a load logs around the run and how it reads the result.
struct LoaderLoadTexts {
    // The call line, with the start's errno and its text; null: not logged.
    const char* callLine = nullptr;
    // The returned line, with the exit code, job, task and sequence.
    const char* returnedLine = nullptr;
    // Logged when an audit row of the result file cannot be written.
    const char* auditWriteError = nullptr;
    // Waited after the run before the result file is read.
    std::chrono::milliseconds settle {0};
};

// Runs the loader to its end (no time limit), the command logged first, and
// reads its result file into the exchange: status -2 with the failure
// message unless the file has a status line; line 2 the message; every
// further line an information row of the audit log. A file that cannot be
// opened leaves -2 with the reason. False, with status -2 and the start
// failure, when the loader could not start.
bool RunLoaderLoad(TaskContext& context, const LoaderLoadRequest& request, const LoaderLoadTexts& texts);
