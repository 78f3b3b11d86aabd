#pragma once
// The centre of the scheduler. Any thread logs through CScheduler::WriteLog.

#include <string>

#include "scheduler/SchedulerLog.h"

class CScheduler {
public:
    static void WriteLog(const std::string& text, int level) { ProcessLog().WriteLog(text, level); }
};
