#pragma once
// The start banner, built from the program's version texts.

#include <string>

// "Scheduler %sVersion %s (build %s) using Oracle OCI": "from <company> "
// when the display name is known, the file version or "8.6.1.0", the
// special build or "210317-053022".
std::string BuildStartBanner(const std::string& companyDisplayName, const std::string& fileVersion,
                             const std::string& specialBuild);
