#pragma once
// The script header of an export task: from the task's header row in the
// work tables, or, for an export reached through a target-aware task, from
// the export's own script and connection.

#include <cstdint>
#include <string>

#include "repository/ScriptType.h"
#include "tasks/TaskContext.h"

struct ExportScriptHeader {
    std::string hostType;
    std::string scriptType;
    std::string loadType;
    std::string workDirectory;
    std::int32_t scriptKey = 0;
    std::int32_t loadKey = 0;
    std::int32_t connectionKey = 0;
    ScriptType languageType;
};

std::string ExportScriptHeaderQuery(const TaskContext& context);

// Reads the header (the last row wins); false with status -2 and a message
// when it cannot be read.
bool ReadExportScriptHeader(TaskContext& context, ExportScriptHeader& header);
