#pragma once
// Result codes 16 and 17: the task's work is a SQL block, run by the
// SQL-block runner as an update (16) or a custom block (17). The next
// exchange answers with "REJOIN" followed by the code.

#include <cstdint>

#include "tasks/TaskContext.h"

void RunSqlBlockTask(TaskContext& context, std::int32_t resultCode);
