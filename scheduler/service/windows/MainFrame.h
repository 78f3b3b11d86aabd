#pragma once
// The application's frame "kvt": menus, toolbar, status bar and the view.
// Commands reach the view first, then the frame.

#include <wx/frame.h>
#include <wx/timer.h>

#include "scheduler/service/windows/ChildView.h"

namespace Windows {

class CMainFrame : public wxFrame {
public:
    // Command ids of the menus and the toolbar: the toolkit's own for its
    // standard commands.
    static constexpr int ExitCommand = wxID_EXIT;
    static constexpr int UndoCommand = wxID_UNDO;
    static constexpr int CutCommand = wxID_CUT;
    static constexpr int CopyCommand = wxID_COPY;
    static constexpr int PasteCommand = wxID_PASTE;
    static constexpr int ToolbarCommand = wxID_HIGHEST + 1;
    static constexpr int StatusBarCommand = wxID_HIGHEST + 2;
    static constexpr int AboutCommand = wxID_ABOUT;

    CMainFrame(::CMainFrame& texts, SchedulerContext& context);

    CChildView& View() { return *view_; }

    // Shows the about box modally.
    void OnAbout();

private:
    void CreateMenus();
    void CreateBars();
    void ShowLockIndicators();
    bool TryBefore(wxEvent& event) override;

    CChildView* view_;
    wxTimer indicatorTimer_;
};

}  // namespace Windows
