/*
 * Decides whether the process runs with windows, and if so runs the wxWidgets application until
 * the process ends. OnInit ties the process-wide settings, run state and log into one
 * SchedulerContext, builds the frame on it and lets the view start the scheduler.
 */
#include "scheduler/service/windows/KvtApp.h"

#include <cstdio>
#include <cstdlib>

#include "scheduler/mainthread/MainThreadStart.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/service/KvtApp.h"
#include "scheduler/service/windows/WindowsRoad.h"

namespace Windows {

namespace {

// Joins with single blanks and adds no quotes: "-debug" and "x" give "-debug x", and an argument
// that contains a blank can no longer be told from two.
std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + argument;
    return line;
}

}  // namespace

// True only with a display to open windows on, a command line without errors and an interactive
// mode; an empty DISPLAY counts as none.
bool WindowsWanted(const std::vector<std::string>& arguments)
{
    const char* display = std::getenv("DISPLAY");
    return display && *display && CommandLineError(arguments).empty() &&
        IsInteractiveCommandLine(JoinArguments(arguments));
}

void RunWindowsApplication(int argc, char** argv)
{
    // The instance has to be set before wxEntry, which then runs this object; wxWidgets owns and
    // deletes it.
    wxApp::SetInstance(new CkvtApp);
    const int exitCode = wxEntry(argc, argv);
    // Job threads, and a main thread that "E&xit" did not stop, end with the
    // process: no static destructor may run under them.
    std::fflush(nullptr);
    // _Exit does not write out stdio buffers, hence the fflush before it. This function does not
    // return to its caller.
    std::_Exit(exitCode);
}

bool CkvtApp::OnInit()
{
    // The base class would read "-debug" as an option of its own.
    SetAppName("kvt");
    SetVendorName("Quorix");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(std::string(argv[i].utf8_str()));

    ::CMainFrame& texts = ProcessMainFrame();
    texts.commandLine = JoinArguments(arguments);
    SchedulerSettings& settings = ProcessSettings();
    SchedulerLog& log = ProcessLog();
    // Built before the frame, which receives it by reference; as a member it outlives this method.
    // The first function prepares and runs the main thread, the second stops the job threads
    // within the given time limits.
    context_ = std::make_unique<SchedulerContext>(SchedulerContext {
        settings, ProcessRunState(), log, ProcessIniFileEnvironment(), std::string(),
        [&settings, &log] {
            PrepareMainThread(settings, log);
            CScheduler::Process().MainThreadRun();
        },
        [] {
            return CScheduler::Process().StopJobThreads(ChildStopGrace, JobThreadStopTimeout, KeptWorkStopTimeout);
        }});
    frame_ = new CMainFrame(texts, *context_);
    SetTopWindow(frame_);
    frame_->View().StartRoutine(texts.commandLine, settings.serviceName);
    return true;
}

}  // namespace Windows
