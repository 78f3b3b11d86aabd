#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "http/TemplateEngineClientSupport.h"
#include "platform/BrokenPipes.h"
#include "platform/ChildGuard.h"
#include "platform/ControlSignals.h"
#include "platform/LeftBehindProcesses.h"
#include "scheduler/service/KvtApp.h"
#include "scheduler/service/windows/WindowsRoad.h"
#include "tasks/vrn/VrnServiceClientMaker.h"

int main(int argc, char** argv)
{
    // The repository access objects reach the template engine and the VRN
    // service through these, on every road.
    Quorix::TemplateEngine::InstallClientSupportMaker();
    Quorix::VRN::InstallServiceClientMaker();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // A reader of the output that closes early ("-debug | head") fails the
    // echo, not the scheduler.
    platform::IgnoreBrokenPipes();
    // Before any thread exists: the guard that ends the children should the
    // scheduler end without stopping them (kill -9, a crash).
    if (!platform::StartChildGuard())
        std::perror("QxlSched: cannot start the guard of child processes");
    // Before any thread exists: what the children leave running (a daemon
    // in a session of its own) becomes the scheduler's, reaped as it ends and
    // ended at a stop.
    if (!platform::AdoptLeftBehindProcesses())
        std::perror("QxlSched: cannot adopt the processes its children leave running");
    // With a display "-debug" opens the windows, and the control signals
    // keep their default: they end the program as closing its window does.
    if (Windows::WindowsWanted(arguments))
        Windows::RunWindowsApplication(argc, argv);
    // Before any thread exists: the control signals wait for their handler.
    platform::BlockControlSignals();
    CkvtApp app;
    int exitCode = app.Run(arguments);
    if (app.ThreadLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
