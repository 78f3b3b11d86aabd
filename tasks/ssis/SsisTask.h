#pragma once
// Result code 14: a load table loaded, or an export exported, by an
// Integration Services package that the design tool's Integration Services
// loader runs. The loader's file name carries the Integration Services
// version and architecture the repository names; its standard output and
// error go into a log in the work directory, which becomes the task's
// status, message and audit rows. A successful load renames its data file
// as the load table asks.

#include <chrono>
#include <optional>

#include "tasks/TaskContext.h"

// Leaves status and message in the exchange. A loader still running after
// timeLimit is killed with what it started, and the task fails.
void RunIntegrationServicesTask(TaskContext& context,
                                std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
