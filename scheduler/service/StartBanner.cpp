/*
 * Formats one line of text from three version strings, with a fallback for each empty one.
 */
#include "scheduler/service/StartBanner.h"

#include "common/Format.h"

std::string BuildStartBanner(const std::string& companyDisplayName, const std::string& fileVersion,
                             const std::string& specialBuild)
{
    // The blank at the end belongs to this part, so without a name the line reads "Scheduler
    // Version" with a single blank.
    std::string from = companyDisplayName.empty() ? std::string() : "from " + companyDisplayName + " ";
    return Format("Scheduler %sVersion %s (build %s) using Oracle OCI", from.c_str(),
                  fileVersion.empty() ? "8.6.1.0" : fileVersion.c_str(),
                  specialBuild.empty() ? "210317-053022" : specialBuild.c_str());
}
