#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ControlSignals.h"
#include "scheduler/service/KvtApp.h"

int main(int argc, char** argv)
{
    // Before any thread exists: the control signals wait for their handler.
    platform::BlockControlSignals();
    CkvtApp app;
    int exitCode = app.Run(std::vector<std::string>(argv + 1, argv + argc));
    if (app.ThreadLeftRunning()) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
