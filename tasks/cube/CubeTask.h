#pragma once
// Result codes 4 to 7: a cube or its dimensions created or processed by the
// design tool's cube program that the cube's connection calls for. The
// program's standard output and error go into a log in the work directory,
// which becomes the task's status, message and audit rows.

#include <chrono>
#include <cstdint>
#include <optional>

#include "tasks/TaskContext.h"

// Runs the cube task of the code (4 create, 5 process, 6 process all cube
// dimensions, 7 process all database dimensions) on the task the exchange
// names and leaves status and message in the exchange. A program still
// running after timeLimit is killed with what it started, and the task
// fails.
void RunCubeTask(TaskContext& context, std::int32_t resultCode,
                 std::optional<std::chrono::milliseconds> timeLimit = std::nullopt);
