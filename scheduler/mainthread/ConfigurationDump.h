#pragma once
// The configuration as the main thread writes it to the log at its start,
// one trace line per setting. Passwords appear only as a mask.

#include "scheduler/process/SchedulerLog.h"
#include "scheduler/process/SchedulerSettings.h"

// What a log line shows in place of a secret: nothing for an empty one,
// else a fixed mask that tells neither the text nor its length.
std::string MaskedSecret(const std::string& secret);

void LogConfiguration(const SchedulerSettings& settings, SchedulerLog& log);
