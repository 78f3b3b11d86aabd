#pragma once
// Result code 2: the task's work is a host script, run by the script
// executor on the job thread.

#include <cstdint>

#include "tasks/TaskContext.h"

void RunHostScriptTask(TaskContext& context, std::int32_t resultCode);
