/*
 * Builds the main window and routes its commands. Menu items and tools share command ids, so one
 * handler serves both; TryBefore offers each menu command to the view before the frame's own
 * handlers see it. The check marks of the View menu are read from the bars themselves, and a timer
 * keeps the lock key panes of the status bar current.
 */
#include "scheduler/service/windows/MainFrame.h"

#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include "scheduler/service/windows/AboutDlg.h"

namespace Windows {

namespace {

// The status bar: a message pane, then the lock indicators.
const char* const Indicators[] = {"CAP", "NUM", "SCRL"};
// Runs parallel to Indicators: entry i is shown in pane i + 1, as pane 0 holds the message.
const wxKeyCode IndicatorKeys[] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};

}  // namespace

// The timer names the frame as its owner, so its ticks arrive at the wxEVT_TIMER handler bound
// below.
CMainFrame::CMainFrame(::CMainFrame& texts, SchedulerContext& context)
    : wxFrame(nullptr, 103, "kvt", wxDefaultPosition, wxSize(800, 500)), indicatorTimer_(this)
{
    CreateMenus();
    CreateBars();
    view_ = new CChildView(this, texts, context);

    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(true); }, ExitCommand);
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { OnAbout(); }, AboutCommand);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            // The close is posted so that the menu command is finished before the frame starts to
            // go away. When the view answers false, the frame stays open.
            if (view_->OnStopScheduler())
                CallAfter([this] { Close(true); });
        },
        CChildView::StopSchedulerCommand);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            GetToolBar()->Show(!GetToolBar()->IsShown());
            // Lays the frame out again; without it the view would not take up or give back the
            // space of the bar.
            SendSizeEvent();
        },
        ToolbarCommand);
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent&) {
            GetStatusBar()->Show(!GetStatusBar()->IsShown());
            SendSizeEvent();
        },
        StatusBarCommand);
    // No flag is kept for the check marks: each update asks the bar whether it is shown, so mark
    // and bar cannot drift apart.
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(GetToolBar()->IsShown()); }, ToolbarCommand);
    Bind(
        wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(GetStatusBar()->IsShown()); }, StatusBarCommand);
    // The Edit commands have no handler of the program's own.
    for (int command : {UndoCommand, CutCommand, CopyCommand, PasteCommand})
        Bind(
            wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, command);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ShowLockIndicators(); });
    indicatorTimer_.Start(500);
    // Fills the panes at once instead of after the first half second.
    ShowLockIndicators();
}

void CMainFrame::CreateMenus()
{
    auto* file = new wxMenu;
    file->Append(ExitCommand, "E&xit");
    file->Append(CChildView::StopSchedulerCommand, "&Stop Scheduler");
    auto* edit = new wxMenu;
    edit->Append(UndoCommand, "&Undo\tCtrl+Z");
    edit->AppendSeparator();
    edit->Append(CutCommand, "Cu&t\tCtrl+X");
    edit->Append(CopyCommand, "&Copy\tCtrl+C");
    edit->Append(PasteCommand, "&Paste\tCtrl+V");
    auto* view = new wxMenu;
    // These have to be check items, since the update handlers call Check on them.
    view->AppendCheckItem(ToolbarCommand, "&Toolbar");
    view->AppendCheckItem(StatusBarCommand, "&Status Bar");
    auto* help = new wxMenu;
    help->Append(AboutCommand, "&About kvt...");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(view, "&View");
    bar->Append(help, "&Help");
    SetMenuBar(bar);
}

void CMainFrame::CreateBars()
{
    wxToolBar* tools = CreateToolBar(wxTB_FLAT | wxTB_HORIZONTAL);
    tools->AddTool(CutCommand, "Cut", wxArtProvider::GetBitmap(wxART_CUT, wxART_TOOLBAR), "Cut");
    tools->AddTool(CopyCommand, "Copy", wxArtProvider::GetBitmap(wxART_COPY, wxART_TOOLBAR), "Copy");
    tools->AddTool(PasteCommand, "Paste", wxArtProvider::GetBitmap(wxART_PASTE, wxART_TOOLBAR), "Paste");
    tools->AddSeparator();
    tools->AddTool(AboutCommand, "About", wxArtProvider::GetBitmap(wxART_HELP, wxART_TOOLBAR), "About kvt");
    // Realize has to follow the last AddTool, or the tools added would not appear.
    tools->Realize();
    CreateStatusBar(4);
    // The width -1 takes the space that the three fixed panes leave. At a scale of 150 percent
    // each fixed pane is 60 pixels wide.
    const int widths[] = {-1, FromDIP(40), FromDIP(40), FromDIP(40)};
    GetStatusBar()->SetStatusWidths(4, widths);
    SetStatusText("Ready", 0);
}

// For lock keys wxGetKeyState tells whether the lock is on, not whether the key is held down. With
// only Num Lock on, pane 2 shows "NUM" and panes 1 and 3 are blank.
void CMainFrame::ShowLockIndicators()
{
    for (int i = 0; i < 3; ++i)
        SetStatusText(wxGetKeyState(IndicatorKeys[i]) ? Indicators[i] : "", i + 1);
}

// Gives the view the first chance at menu and tool commands. The event is processed locally in the
// view: with ordinary processing, a command the view does not handle would travel up to this frame
// again and end in an endless loop.
bool CMainFrame::TryBefore(wxEvent& event)
{
    if (event.IsCommandEvent() && event.GetEventType() == wxEVT_MENU && view_ &&
        view_->ProcessWindowEventLocally(event))
        return true;
    return wxFrame::TryBefore(event);
}

void CMainFrame::OnAbout()
{
    CAboutDlg about(this);
    about.ShowModal();
}

}  // namespace Windows
