#pragma once
// What the script executor and its branches work on: the job thread's task
// context and what the executor finds out about the task on the way.

#include <cstdint>

#include "tasks/TaskContext.h"
#include "tasks/hostscript/LoadFileSettings.h"
#include "tasks/hostscript/ScriptHeader.h"

struct ScriptTaskContext : TaskContext {
    // The keys every audit and error row of the task carries.
    std::int32_t auditTaskKey = 0;
    std::int32_t auditJobKey = 0;

    TaskScriptHeader header;
    // The load table's files, for the file and XML loads.
    LoadFileSettings loadFile;
};
