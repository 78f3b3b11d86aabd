#pragma once
// The interactive road ("-debug"): the settings start from the interactive
// presets, the ini file overrides them, and the scheduler starts at once.
// "&Stop Scheduler" stops it; given again, it closes the application.

#include <functional>

#include "scheduler/mainthread/MainThread.h"
#include "scheduler/service/DlgIniValues.h"
#include "scheduler/service/SchedulerContext.h"

// Shows the settings dialog over the values; true when it was confirmed,
// the values then holding what the user confirmed.
using SettingsDialog = std::function<bool(DlgIniValues&)>;

class InteractiveScheduler {
public:
    explicit InteractiveScheduler(SchedulerContext& context);

    // With a settings dialog the start asks it first, and a cancelled dialog
    // starts nothing; without one (no display) the presets and the ini file
    // give the settings.
    void SetSettingsDialog(SettingsDialog dialog) { settingsDialog_ = std::move(dialog); }

    void StartInteractiveMode();

    // The "&Stop Scheduler" command. Returns true when the scheduler had
    // already been shut down, which closes the application.
    bool ShutdownInteractive();

    bool MainThreadLeftRunning() const { return mainThread_.LeftRunning(); }

private:
    static void ApplyPresets(SchedulerSettings& settings);

    SchedulerContext& context_;
    SettingsDialog settingsDialog_;
    MainThread mainThread_;
};
