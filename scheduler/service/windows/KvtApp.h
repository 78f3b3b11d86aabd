#pragma once
// The windowed application: the frame with its view, started with the
// process's settings, run state and log.

#include <memory>

#include <wx/app.h>

#include "scheduler/service/SchedulerContext.h"
#include "scheduler/service/windows/MainFrame.h"

namespace Windows {

class CkvtApp : public wxApp {
public:
    bool OnInit() override;

private:
    std::unique_ptr<SchedulerContext> context_;
    CMainFrame* frame_ = nullptr;
};

}  // namespace Windows
