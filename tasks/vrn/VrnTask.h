#pragma once
// Result codes 90 and 91: the task's work is a job of the VRN service, run
// through the repository access object's VRN runner for the connection,
// object and action that the job parameters name. The next exchange answers
// with "REJOIN" followed by the code.

#include <cstdint>
#include <optional>
#include <string>

#include "tasks/TaskContext.h"

// The value of an entry of the job parameters, whose entries stand between
// "[QXH]" markers, each key followed by its value; nothing when the key is
// not there.
std::optional<std::int32_t> VrnJobParameter(const std::string& jobParameters, const std::string& key);

void RunVrnServiceTask(TaskContext& context, std::int32_t resultCode);
