#pragma once
// Result codes 18 and 22: the repository asks the scheduler itself to act on
// the task's object in the target database (create, drop or truncate it,
// drop, pre-drop, create or build its indexes, gather its statistics, run
// its update, custom or execute procedure). A load table or export under
// such an action is turned into the code of the executor that loads or
// exports it, or exported here. The next exchange answers with
// "EXTRETURN".

#include <cstdint>

#include "tasks/TaskContext.h"

void RunTargetAwareTask(TaskContext& context, std::int32_t resultCode);
