#include "scheduler/process/SchedulerSettings.h"

SchedulerSettings& ProcessSettings()
{
    // Never destroyed: threads still running while the process ends read it.
    static SchedulerSettings& settings = *new SchedulerSettings;
    return settings;
}
