#pragma once
// The first steps of the main thread, and the stand-in for its polling loop
// until the repository connection is built: it idles until shutdown.

#include "scheduler/process/RunState.h"
#include "scheduler/process/SchedulerLog.h"
#include "scheduler/process/SchedulerSettings.h"

// Logs the start, fixes the program directory and the host name in the
// settings, and logs the configuration.
void PrepareMainThread(SchedulerSettings& settings, SchedulerLog& log);

// Waits on the wake event, one refresh interval at a time, until the
// shutdown flag is set; then logs the shutdown line.
void IdleUntilShutdown(const SchedulerSettings& settings, const RunState& runState, SchedulerLog& log);
