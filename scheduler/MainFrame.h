#pragma once
// The texts the start-up keeps for the rest of the process: the command
// line, the version texts, the start banner and the work folder.

#include <string>

#include "scheduler/StartBanner.h"

struct CMainFrame {
    std::string commandLine;
    VersionTexts version;
    std::string banner;
    std::string workFolder;
};

CMainFrame& ProcessMainFrame();
