#pragma once
// The view of the application: finds the mode on the command line, starts
// the scheduler on the service or the interactive road, echoes the log in
// interactive mode and takes the "&Stop Scheduler" command. Until the
// interactive windows exist, the "Results" list is the terminal.

#include <cstdio>
#include <memory>
#include <string>

#include "scheduler/service/InteractiveScheduler.h"
#include "scheduler/service/MainFrame.h"
#include "scheduler/service/SchedulerContext.h"
#include "scheduler/service/SchedulerService.h"

// True when the command line holds "-debug" in any case.
bool IsInteractiveCommandLine(const std::string& commandLine);

// A log text as the "Results" list shows it: without line feeds and without
// the two characters "/n".
std::string ResultLineText(const std::string& text);

class CChildView {
public:
    CChildView(CMainFrame& frame, SchedulerContext& context, std::FILE* results = stdout);

    // Starts the scheduler. In service mode it returns when the service has
    // stopped, with the service's exit code; interactive, once started, with 0.
    int StartRoutine(const std::string& commandLine, const std::string& serviceName, ServiceStatusReporter& reporter,
                     ServiceControlRegistrar registrar);

    bool Interactive() const { return interactive_ != nullptr; }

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
    std::unique_ptr<InteractiveScheduler> interactive_;
    std::unique_ptr<SchedulerService> service_;
};
