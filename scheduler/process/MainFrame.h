#pragma once
// The texts the start-up keeps for the rest of the process: the command
// line, the version and support texts, the start banner and the work
// folder.

#include <string>

#include "common/OemSupport.h"
#include "common/VersionResource.h"

struct CMainFrame {
    std::string commandLine;
    Quorix::Util::VersionStrings version;
    OemSupportDetails support;
    std::string banner;
    std::string workFolder;
};

CMainFrame& ProcessMainFrame();
