#pragma once
// What both start-up roads work on: the process-wide settings, run state
// and log (or a test's own), where to look for the ini file, the start
// banner and the main thread's work.

#include <functional>
#include <string>
#include <vector>

#include "scheduler/mainthread/MainThread.h"
#include "scheduler/process/IniFileLocation.h"
#include "scheduler/process/RunState.h"
#include "scheduler/process/SchedulerLog.h"
#include "scheduler/process/SchedulerSettings.h"

struct SchedulerContext {
    SchedulerSettings& settings;
    RunState& runState;
    SchedulerLog& log;
    IniFileEnvironment iniEnvironment;
    std::string banner;
    MainThreadWork mainThreadWork;
    // The job threads' part of a stop, before the main thread's last report:
    // false when a job thread still runs afterwards.
    std::function<bool()> stopJobThreads = nullptr;
    // Told, once the log file is open, which ini file gave the settings
    // (empty when none did); for a person watching the terminal.
    std::function<void(const std::string& iniFile)> settingsRead = nullptr;
    // Shows a problem of the settings to a person watching the terminal,
    // where the log's lines do not go there already.
    std::function<void(const std::string& problem)> tellTerminal = nullptr;
};

// A log line written once the log file is open.
struct StartLine {
    std::string text;
    int level;
};

// What the start makes of the settings.
struct StartSettings {
    bool passwordGiven = false;  // the ini file gave a password
    bool refused = false;  // a folder is unsafe: the scheduler must not start
};

// Reads the ini file (beside the program first, then, when there is none,
// in the common settings folder), opens the log file and writes the opening
// lines: the banner at level 1, then the given lines. Whatever was wrong
// with the settings (no file found, lines not understood, values refused,
// a refresh interval below one second, a plain password others may read) is
// then said clearly, naming the files and lines: in the log file, in the
// system log (service mode) and on the terminal; the scheduler starts all
// the same, on the settings it has. The work folder and the log's folder
// of the built-in settings are made (owner only) when missing; a work or
// log folder where other users may write without a sticky bit is named
// the same way and refused (the log file is then not opened).
StartSettings ReadSettingsAndOpenLog(SchedulerContext& context, const std::vector<StartLine>& linesAfterBanner);

// Starts the main thread on the context's work; true, with the run state
// running, when it started.
bool StartMainThread(SchedulerContext& context, MainThread& mainThread);

// Stops the job threads, then the main thread, and says in the log when the
// main thread outlived its time-out; false when there was no main thread.
bool StopMainThread(SchedulerContext& context, MainThread& mainThread);
