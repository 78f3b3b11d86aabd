#pragma once
// The view of the frame: the "Results" list that shows every log line as
// it is written, and the start of the scheduler with its settings dialog.
// "&Stop Scheduler" reaches it first.

#include <memory>
#include <string>

#include <wx/listctrl.h>
#include <wx/window.h>

#include "scheduler/service/ChildView.h"
#include "scheduler/service/ServiceStatus.h"

namespace Windows {

class ResultLines;

class CChildView : public wxWindow {
public:
    static constexpr int SchedulerWindowId = 136;
    static constexpr int ResultsListId = 179;
    static constexpr int StopSchedulerCommand = wxID_HIGHEST + 3;

    CChildView(wxWindow* parent, ::CMainFrame& texts, SchedulerContext& context);
    ~CChildView() override;

    // Finds the mode on the command line, shows the frame for "-debug",
    // creates the "Results" list and starts the scheduler.
    void StartRoutine(const std::string& commandLine, const std::string& serviceName);

    // "&Stop Scheduler": true when the application is to close.
    bool OnStopScheduler() { return scheduler_.OnStopScheduler(); }

    bool MainThreadLeftRunning() const { return scheduler_.MainThreadLeftRunning(); }
    wxListCtrl* Results() { return results_; }

private:
    void AppendResultLines();

    ::CChildView scheduler_;
    ServiceManagerStatusReporter reporter_;
    std::shared_ptr<ResultLines> lines_;
    wxWindow* schedulerWindow_ = nullptr;
    wxListCtrl* results_ = nullptr;
    long lineCount_ = 0;
};

}  // namespace Windows
