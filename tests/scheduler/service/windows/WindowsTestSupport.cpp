/*
 * Starts a virtual X server and the wxWidgets toolkit once for the whole test program, and drives
 * windows through simulated mouse and key input. The global environment sets the ODBC and display
 * variables before the toolkit starts, and takes things down in reverse. No main loop runs: events
 * are handled when a test calls Settle, which the input helpers do after each action, or inside a
 * modal dialog's own loop. Screenshots come from the X server over a separate connection, so they
 * show what is really on the screen.
 */
#include "tests/scheduler/service/windows/WindowsTestSupport.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

// Last: the X headers define names such as None.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace windowstest {

namespace {

// One Xvfb server for the test program, on a display number it picks
// itself, and the toolkit started on it.
class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        WriteOdbcConfiguration();
        int pipeEnds[2];
        ASSERT_EQ(0, pipe(pipeEnds));
        // The server inherits the write end of the pipe and is told its descriptor number, to
        // which it writes the display number it chose.
        std::string displayFd = std::to_string(pipeEnds[1]);
        std::vector<std::string> words = {"Xvfb",        "-displayfd", displayFd, "-screen", "0",
                                          "1280x900x24", "-nolisten",  "tcp",     "-noreset"};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        ASSERT_EQ(0, posix_spawnp(&server_, "Xvfb", nullptr, nullptr, argv.data(), environ)) << "Xvfb is missing";
        // Without closing this copy, the read below would never see the end of the pipe if the
        // server died before writing, and would block forever.
        close(pipeEnds[1]);
        std::string number;
        char c;
        // Reads up to the line end: "99" and a newline give DISPLAY ":99". An empty number means
        // that the server ended without reporting one.
        while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(pipeEnds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);

        // Static, so that the arguments stay valid for as long as the toolkit may refer to them.
        static int argc = 1;
        static char name[] = "scheduler_windows_tests";
        static char* args[] = {name, nullptr};
        // The application object must be in place before wxEntryStart, which initialises the one
        // it finds.
        wxApp::SetInstance(new wxApp);
        ASSERT_TRUE(wxEntryStart(argc, args));
        wxTheApp->CallOnInit();
        wxInitAllImageHandlers();
    }

    void TearDown() override
    {
        // The toolkit has to let go of the display first, as Xlib ends the process when its
        // connection breaks. A pid of 0 means no server was started, and kill with 0 would signal
        // the test's own process group.
        wxEntryCleanup();
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        std::filesystem::remove_all(odbcFolder_);
    }

private:
    // User data sources in odbc.ini; both driver managers (the one in the
    // process and the bridge server's) read it.
    void WriteOdbcConfiguration()
    {
        // mkdtemp writes the chosen name into this array, so it cannot be a string literal.
        char pattern[] = "/tmp/qx-windows-odbc-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        odbcFolder_ = pattern;
        std::ofstream ini(odbcFolder_ + "/odbc.ini");
        for (const std::string& name : DataSourceNames)
            ini << "[" << name << "]\nDriver=" << (name == "Other" ? "QxSQLite" : "QxPostgreSQL") << "\n\n";
        std::ofstream(odbcFolder_ + "/odbcinst.ini") << "";
        setenv("ODBCINI", (odbcFolder_ + "/odbc.ini").c_str(), 1);
        // Points the system-wide configuration at the same folder, which keeps the machine's own
        // data sources out of the lists that the tests compare.
        setenv("ODBCSYSINI", odbcFolder_.c_str(), 1);
    }

    pid_t server_ = 0;
    std::string odbcFolder_;
};

// The variable exists for its initialiser, which registers the environment before main runs. The
// test framework owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

void Settle(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The body runs at least once, even for 0 milliseconds. Pending calls from CallAfter are run
    // first; the yield does nothing if one is already in progress, so Settle can be called from
    // inside an event handler.
    do {
        wxTheApp->ProcessPendingEvents();
        wxYieldIfNeeded();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < end);
}

bool SettleUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The condition is tested before the time, so one that already holds returns at once without
    // running events.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Settle(20);
    }
    return true;
}

void ClickAt(const wxPoint& screenPoint)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(screenPoint);
    // Lets the window under the pointer notice the move before the button goes down.
    Settle(50);
    simulator.MouseClick();
    Settle();
}

void ClickOn(wxWindow& window)
{
    // Aims at the centre, so the window must be on the screen and not covered there.
    const wxRect rect = window.GetScreenRect();
    ClickAt(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
}

void Type(const std::string& text)
{
    wxUIActionSimulator simulator;
    simulator.Text(text.c_str());
    Settle();
}

void PressKey(int keyCode, int modifiers)
{
    wxUIActionSimulator simulator;
    simulator.Char(keyCode, modifiers);
    Settle();
}

std::string SaveScreenshot(const wxRect& screenRect, const std::string& name)
{
    Settle(100);
    // There is a current test only while one runs, so this must not be called from the
    // environment's set-up.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder = QX_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(folder);
    const std::string path =
        folder + "/" + test->test_suite_name() + "." + test->name() + (name.empty() ? "" : "-" + name) + ".png";
    // What the X server shows now, read from its root window.
    Display* display = XOpenDisplay(nullptr);
    EXPECT_NE(nullptr, display);
    if (!display)
        return path;
    // The rectangle must lie wholly on the 1280x900 screen, or the X server refuses the request.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), screenRect.x, screenRect.y,
                             static_cast<unsigned>(screenRect.width), static_cast<unsigned>(screenRect.height),
                             AllPlanes, ZPixmap);
    EXPECT_NE(nullptr, shot) << path;
    if (shot) {
        wxImage image(screenRect.width, screenRect.height);
        for (int y = 0; y < screenRect.height; ++y) {
            for (int x = 0; x < screenRect.width; ++x) {
                const unsigned long pixel = XGetPixel(shot, x, y);
                // The screen has 24-bit colour with red in the highest byte: 0xff8000 becomes 255,
                // 128, 0.
                image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
            }
        }
        XDestroyImage(shot);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
    }
    XCloseDisplay(display);
    return path;
}

std::string SaveScreenshot(wxWindow& window, const std::string& name)
{
    return SaveScreenshot(window.GetScreenRect(), name);
}

int MessageRecorder::Enter(wxDialog* dialog)
{
    // Any result other than wxID_NONE makes the toolkit skip the dialog and return that result
    // from ShowModal; wxID_NONE lets other dialogs show as usual.
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog)) {
        messages.push_back(std::string(message->GetMessage().utf8_str()));
        return wxID_OK;
    }
    return wxID_NONE;
}

int RunModal(wxDialog& dialog, std::function<void()> steps)
{
    std::function<void()> whenShown;
    // Capturing the local function by reference works because ShowModal keeps this call on the
    // stack until the steps have ended the dialog.
    whenShown = [&dialog, &whenShown, steps = std::move(steps)] {
        if (!dialog.IsModal() || !dialog.IsShownOnScreen())
            return wxTheApp->CallAfter(whenShown);
        Settle();
        steps();
    };
    wxTheApp->CallAfter(whenShown);
    return dialog.ShowModal();
}

}  // namespace windowstest
