// The frame of "-debug" with a display: the settings dialog first, then the
// "Results" list that shows the log as it is written, the about box, and
// "&Stop Scheduler" given twice.

#include <gtest/gtest.h>

#include <thread>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listctrl.h>

#include "scheduler/mainthread/MainThreadStart.h"
#include "scheduler/service/windows/AboutDlg.h"
#include "scheduler/service/windows/DlgIni.h"
#include "scheduler/service/windows/MainFrame.h"
#include "tests/scheduler/SchedulerTestSupport.h"
#include "tests/scheduler/service/windows/WindowsTestSupport.h"

using namespace windowstest;

namespace {

// A dialog counts only while its modal loop runs and it is on the screen, so one that is
// constructed but not yet shown is passed over. The result is null when no top-level window
// qualifies.
template <typename Dialog> Dialog* ShownDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = dynamic_cast<Dialog*>(window); dialog && dialog->IsModal() && dialog->IsShownOnScreen())
            return dialog;
    }
    return nullptr;
}

// Once a modal dialog of the kind shows, runs the steps on it.
template <typename Dialog> void WhenShown(std::function<void(Dialog&)> steps)
{
    // The closure holds the shared pointer to itself by value, so it outlives this call and can
    // queue itself again from the event loop.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [attempt, steps] {
        Dialog* dialog = ShownDialog<Dialog>();
        if (!dialog)
            return wxTheApp->CallAfter(*attempt);
        Settle();
        steps(*dialog);
    };
    // Queued, not run here, because the caller still has to make the call that opens the dialog
    // and blocks in its modal loop. That loop then runs the attempt, so WhenShown has to come
    // before the opening call.
    wxTheApp->CallAfter(*attempt);
}

std::vector<std::string> Items(wxListCtrl& list)
{
    std::vector<std::string> items;
    for (long i = 0; i < list.GetItemCount(); ++i)
        items.push_back(std::string(list.GetItemText(i).utf8_str()));
    return items;
}

class MainFrameTest : public ::testing::Test {
protected:
    // Members are initialised in the order of their declaration, not of this list: the folder,
    // settings, run state and log must stay declared above the context that is built from them.
    MainFrameTest()
        : log(settings, runState, events), context {settings,
                                                    runState,
                                                    log,
                                                    IniFileEnvironment {folder / "bin/QxlSched", 0, folder / "etc"},
                                                    std::string(),
                                                    [this] { IdleUntilShutdown(settings, runState, log); }}
    {
        folder.Write("bin/QxlSched_debug.ini", "[Service]\nLogfile=" + (folder / "debug.log") + "\n");
    }

    TempFolder folder;
    SchedulerSettings settings;
    RunState runState;
    RecordingEventLog events;
    SchedulerLog log;
    SchedulerContext context;
    ::CMainFrame texts;
};

}  // namespace

TEST_F(MainFrameTest, DebugShowsTheFrameWithTheLogInResultsAndStopTwiceCloses)
{
    // Made with new and never deleted here, since the toolkit deletes a top-level window itself
    // once it is closed or destroyed.
    auto* frame = new Windows::CMainFrame(texts, context);
    WhenShown<Windows::CDlgIni>([](Windows::CDlgIni& dialog) {
        SaveScreenshot(dialog, "settings-dialog");
        ClickOn(*dialog.FindWindow(wxID_OK));
    });
    frame->View().StartRoutine("QxlSched -DEBUG", "unused");
    ASSERT_TRUE(frame->IsShown());
    wxListCtrl& results = *frame->View().Results();
    // The rows appear as events are processed, so the count is polled. It is an ASSERT because the
    // comparison below reads four elements from the start of the copy and would run past its end
    // with fewer.
    ASSERT_TRUE(SettleUntil([&] { return results.GetItemCount() >= 4; }));
    const std::vector<std::string> first = Items(results);
    EXPECT_EQ((std::vector<std::string> {"Starting scheduler ", texts.banner, "Processing Ini File",
                                         "Service logfile opened"}),
              std::vector<std::string>(first.begin(), first.begin() + 4));
    EXPECT_EQ("debug", settings.serviceName);

    // Lines of other threads arrive in order, without their line ends.
    const long before = results.GetItemCount();
    // The join makes sure both lines are written before the wait starts, but the list changes only
    // when this thread runs events.
    std::thread([this] {
        log.WriteLog("first line\nsecond line\n", LogLevel::Error);
        log.WriteLog("a job thread's line", LogLevel::Trace);
    }).join();
    ASSERT_TRUE(SettleUntil([&] { return results.GetItemCount() >= before + 2; }));
    // The inner line break goes as well as the last one, so one WriteLog call with two lines
    // becomes the single row at index "before".
    EXPECT_EQ("first linesecond line", Items(results)[before]);
    EXPECT_EQ("a job thread's line", Items(results)[before + 1]);
    wxRect last;
    // The newest row must be inside the visible part of the list, which shows that the list
    // scrolls along with the log.
    ASSERT_TRUE(results.GetItemRect(results.GetItemCount() - 1, last));
    EXPECT_TRUE(last.Intersects(results.GetClientRect()));
    SaveScreenshot(*frame, "results");

    WhenShown<Windows::CAboutDlg>([](Windows::CAboutDlg& about) {
        SaveScreenshot(about, "about-box");
        ClickOn(*about.FindWindow(wxID_OK));
    });
    wxCommandEvent aboutCommand(wxEVT_MENU, Windows::CMainFrame::AboutCommand);
    frame->ProcessWindowEvent(aboutCommand);
    EXPECT_EQ(nullptr, ShownDialog<Windows::CAboutDlg>());

    wxCommandEvent stop(wxEVT_MENU, Windows::CChildView::StopSchedulerCommand);
    // The first stop shuts the scheduler down and leaves the frame open, so that the last lines
    // can still be read; the second one closes the frame.
    frame->ProcessWindowEvent(stop);
    Settle();
    EXPECT_EQ("Threads shut down. Shutdown complete.", Items(results).back());
    EXPECT_TRUE(runState.shutdown);
    EXPECT_TRUE(frame->IsShown());
    const std::string logFile = ReadWholeFile(folder / "debug.log");
    EXPECT_NE(std::string::npos, logFile.find("Closing the log file\r\n"));

    frame->ProcessWindowEvent(stop);
    // The pointer is only compared with the entries of the window list and not dereferenced, as
    // the frame may already be deleted.
    EXPECT_TRUE(SettleUntil([&] { return wxTopLevelWindows.IndexOf(frame) == wxNOT_FOUND; }));
}

TEST_F(MainFrameTest, ACancelledSettingsDialogLeavesTheFrameWithoutResults)
{
    auto* frame = new Windows::CMainFrame(texts, context);
    WhenShown<Windows::CDlgIni>([](Windows::CDlgIni& dialog) { ClickOn(*dialog.FindWindow(wxID_CANCEL)); });
    frame->View().StartRoutine("QxlSched -debug", "unused");
    Settle();
    // After a cancel nothing has been logged or started, and the service name is still
    // "QuorixScheduler" in spite of "-debug" on the command line.
    EXPECT_EQ(0, frame->View().Results()->GetItemCount());
    EXPECT_FALSE(runState.running);
    EXPECT_EQ("QuorixScheduler", settings.serviceName);
    // The frame stays open after a cancel, so the test removes it. Destroy defers the deletion of
    // a top-level window, and Settle runs it while the fixture's members still exist.
    frame->Destroy();
    Settle();
}
