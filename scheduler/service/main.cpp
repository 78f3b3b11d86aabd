#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "http/TemplateEngineClientSupport.h"
#include "platform/ControlSignals.h"
#include "scheduler/service/KvtApp.h"
#include "tasks/vrn/VrnServiceClientMaker.h"

int main(int argc, char** argv)
{
    // Before any thread exists: the control signals wait for their handler.
    platform::BlockControlSignals();
    // The repository access objects reach the template engine and the VRN
    // service through these.
    Quorix::TemplateEngine::InstallClientSupportMaker();
    Quorix::VRN::InstallServiceClientMaker();
    CkvtApp app;
    int exitCode = app.Run(std::vector<std::string>(argv + 1, argv + argc));
    if (app.ThreadLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
