#pragma once
// The interactive road ("-debug"): the settings start from the interactive
// presets, the ini file overrides them, and the scheduler starts at once.
// "&Stop Scheduler" stops it; given again, it closes the application.

#include "scheduler/mainthread/MainThread.h"
#include "scheduler/service/SchedulerContext.h"

class InteractiveScheduler {
public:
    explicit InteractiveScheduler(SchedulerContext& context);

    void StartInteractiveMode();

    // The "&Stop Scheduler" command. Returns true when the scheduler had
    // already been shut down, which closes the application.
    bool ShutdownInteractive();

    bool MainThreadLeftRunning() const { return mainThread_.LeftRunning(); }

private:
    void ApplyPresets();

    SchedulerContext& context_;
    MainThread mainThread_;
};
