#pragma once
// The program's version texts and the start banner built from them.

#include <string>

struct VersionTexts {
    std::string programPath;
    std::string companyName;
    std::string privateBuild;
    std::string productName;
    std::string fileVersion;
    std::string specialBuild;
    std::string legalCopyright;
    // The display name of the company that supplies the program.
    std::string companyDisplayName;
    // Empty when the texts were read; otherwise why not.
    std::string error;
};

// The version data generated into the build.
VersionTexts ReadVersionTexts();

// "Scheduler %sVersion %s (build %s) using Oracle OCI": "from <company> "
// when the display name is known, the file version or "8.6.1.0", the
// special build or "210317-053022".
std::string BuildStartBanner(const std::string& companyDisplayName, const std::string& fileVersion,
                             const std::string& specialBuild);
