/*
 * Shows the scheduler's log lines in a list window and starts the scheduler from it. Lines enter a
 * locked queue from whichever thread logs and are moved into the list on the window's thread. The
 * queue is shared between the view and the echo callback, and the view closes it on destruction,
 * so a late line is dropped.
 */
#include "scheduler/service/windows/ChildView.h"

#include <deque>
#include <mutex>

#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/thread.h>

#include "scheduler/service/windows/DlgIni.h"
#include "scheduler/service/windows/WxText.h"

namespace Windows {

// The lines on their way to the list. Any thread that logs adds one, under
// the log lock, so they queue in the order written; the list takes them on
// the window's thread, at once when that thread logged, else as soon as it
// runs again (a logging thread never waits for the windows).
class ResultLines {
public:
    explicit ResultLines(CChildView* view) : view_(view) { }

    void Add(std::string line, const std::function<void()>& take)
    {
        // The decision is made under the lock but take runs after it is released, because it leads
        // to Take, which locks the same mutex.
        bool takeNow = false;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (!view_)
                return;
            lines_.push_back(std::move(line));
            if (wxIsMainThread()) {
                takeNow = true;
            } else if (!takePending_) {
                // One pending call serves a whole burst: three lines logged before the window's
                // thread runs again cause a single CallAfter. It is posted under the lock, so
                // Close cannot detach the view between the test and the call.
                takePending_ = true;
                view_->CallAfter(take);
            }
        }
        if (takeNow)
            take();
    }

    // Called on the window's thread.
    std::deque<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Reset in the same locked step that empties the queue, so a line added afterwards from
        // another thread posts a new call.
        takePending_ = false;
        return std::exchange(lines_, {});
    }

    void Close()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        view_ = nullptr;
    }

private:
    std::mutex mutex_;
    CChildView* view_;
    std::deque<std::string> lines_;
    bool takePending_ = false;
};

namespace {

bool ShowSettingsDialog(DlgIniValues& values, const IniFileEnvironment& environment)
{
    CDlgIni dialog(nullptr, values,
                   [environment](const DlgIniValues& confirmed) { return SaveDialogValues(confirmed, environment); });
    // The caller's values change only after OK; on any other ending they stay as they were.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    values = dialog.Values();
    return true;
}

}  // namespace

CChildView::CChildView(wxWindow* parent, ::CMainFrame& texts, SchedulerContext& context)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME), scheduler_(texts, context),
      reporter_(context.log), lines_(std::make_shared<ResultLines>(this))
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The list does not exist until StartRoutine creates it, and size events can come earlier.
        if (results_)
            results_->SetSize(GetClientSize());
        event.Skip();
    });
    // The callback holds its own share of the queue, so the queue stays valid for as long as the
    // callback exists, even after the view is gone.
    scheduler_.SetResultsList(
        [lines = lines_, this](const std::string& shown) { lines->Add(shown, [this] { AppendResultLines(); }); });
    scheduler_.SetSettingsDialog(
        [&context](DlgIniValues& values) { return ShowSettingsDialog(values, context.iniEnvironment); });
}

CChildView::~CChildView()
{
    // Members, scheduler_ among them, are destroyed after this body, so the queue must stop using
    // the view first.
    lines_->Close();
}

void CChildView::StartRoutine(const std::string& commandLine, const std::string& serviceName)
{
    const bool interactive = IsInteractiveCommandLine(commandLine);
    if (interactive) {
        GetParent()->Show();
        GetParent()->Update();
    }
    // Created in two steps so that a failed Create can be seen and the object deleted.
    schedulerWindow_ = new wxWindow();
    if (!schedulerWindow_->Create(this, SchedulerWindowId, wxDefaultPosition, wxSize(10, 10))) {
        delete schedulerWindow_;
        schedulerWindow_ = nullptr;
        wxMessageBox("Unable to create the Scheduler Window", "kvt", wxOK, this);
        return;
    }
    schedulerWindow_->Hide();
    const wxSize client = GetClientSize();
    results_ =
        new wxListCtrl(this, ResultsListId, wxPoint(0, 0), client, wxLC_REPORT | wxLC_EDIT_LABELS | wxBORDER_SIMPLE);
    results_->AppendColumn("Results", wxLIST_FORMAT_LEFT, client.x);
    // No service controls are delivered here: the registrar answers false, which
    // SchedulerServiceMain would take as a failed registration.
    scheduler_.StartRoutine(commandLine, serviceName, reporter_, [](ServiceControlHandler) { return false; });
}

void CChildView::AppendResultLines()
{
    std::deque<std::string> lines = lines_->Take();
    // The queue has already been emptied, so lines taken before the list exists are not shown
    // later.
    if (!results_)
        return;
    for (const std::string& line : lines) {
        results_->InsertItem(lineCount_, ToWx(line));
        // Scrolls along, so the newest line stays in sight.
        results_->EnsureVisible(lineCount_);
        ++lineCount_;
    }
}

}  // namespace Windows
