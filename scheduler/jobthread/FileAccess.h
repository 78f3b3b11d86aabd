#pragma once
// Work files of the job threads. Creating one with a readable reason and
// quoting texts for SQL literals are the executors' (tasks/WorkFiles.h);
// opening files that another process may still hold and renaming loaded
// files are members of CScheduler (Scheduler.h), since they log for a job
// slot.

#include "tasks/WorkFiles.h"
