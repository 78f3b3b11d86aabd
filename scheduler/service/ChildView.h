#pragma once
// The view of the application: finds the mode on the command line, starts
// the scheduler on the service or the interactive road, echoes the log in
// interactive mode and takes the "&Stop Scheduler" command. Until the
// interactive windows exist, the "Results" list is the terminal.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "scheduler/process/MainFrame.h"
#include "scheduler/service/InteractiveScheduler.h"
#include "scheduler/service/SchedulerContext.h"
#include "scheduler/service/SchedulerService.h"

// True when the command line holds "-debug" in any case.
bool IsInteractiveCommandLine(const std::string& commandLine);

// A log text as the "Results" list shows it: one line, without its line
// ends (a "/n" inside, as in a path, stays).
std::string ResultLineText(const std::string& text);

// Reads the program's version texts into the frame and builds its start
// banner there; returns the version resource's error text, empty when none.
std::string FillVersionAndBanner(CMainFrame& frame);

// Shows one cleaned-up line in the "Results" list of a window.
using ResultLineSink = std::function<void(const std::string& shownText)>;

class CChildView {
public:
    CChildView(CMainFrame& frame, SchedulerContext& context, std::FILE* results = stdout);

    // With a display: the lines go to the window's list, and the settings
    // come from the dialog.
    void SetResultsList(ResultLineSink list) { resultsList_ = std::move(list); }
    void SetSettingsDialog(SettingsDialog dialog) { settingsDialog_ = std::move(dialog); }

    // Starts the scheduler. In service mode it returns when the service has
    // stopped, with the service's exit code; interactive, once started, with 0.
    int StartRoutine(const std::string& commandLine, const std::string& serviceName, ServiceStatusReporter& reporter,
                     ServiceControlRegistrar registrar);

    bool Interactive() const { return interactive_ != nullptr; }

    // Stops showing lines once their reader has gone.
    void AppendResultLine(const std::string& text);

    // "&Stop Scheduler"; true when the application is to close.
    bool OnStopScheduler();

    bool MainThreadLeftRunning() const;

private:
    int StartScheduler(bool interactive, const std::string& serviceName, ServiceStatusReporter& reporter,
                       ServiceControlRegistrar registrar);

    CMainFrame& frame_;
    SchedulerContext& context_;
    std::FILE* results_;
    // Set once writing to results_ failed; the log's lock orders its uses.
    bool echoFailed_ = false;
    ResultLineSink resultsList_;
    SettingsDialog settingsDialog_;
    std::unique_ptr<InteractiveScheduler> interactive_;
    std::unique_ptr<SchedulerService> service_;
};
