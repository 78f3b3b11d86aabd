#pragma once
// The executors' statements on the script headers and lines of a task:
// the table's procedure script, the load table's or export's script, or
// the task's own header row in the work tables, and the task's lines.

#include <cstdint>
#include <string>

#include "repository/ScriptHeaderRequest.h"

// The one statement that reads the task's header: the table's procedure
// script, the load table's script, or the task's own header row.
std::string BuildScriptHeaderQuery(const ScriptHeaderRequest& request);

// The header of an export task: the export's own script and connection for
// an export reached through a target-aware task (exportObject), else the
// task's header row.
std::string ExportScriptHeaderQuery(const std::string& tablePrefix, std::int32_t repositoryType, bool exportObject,
                                    std::int32_t exportKey, std::int32_t jobKey, std::int32_t taskKey,
                                    std::int32_t sequence);

// The lines the repository prepared for one task of one job run, in order.
std::string TaskScriptLinesQuery(const std::string& tablePrefix, std::int32_t repositoryType, std::int32_t jobKey,
                                 std::int32_t taskKey, std::int32_t sequence);
