#pragma once
// The list of the machine's drives that the main thread logs at its start.

#include <string>

#include "platform/MountedDrives.h"
#include "scheduler/process/SchedulerLog.h"

// The root path followed by the drive's kind, as " (Fixed)"; nothing for
// kinds without a name.
std::string DriveLine(const platform::MountedDrive& drive);

void LogDiskDrives(SchedulerLog& log);
