/*
 * Gathers the program's path and the build's version constants, and formats the start banner from
 * texts passed in, with fixed substitutes for empty ones.
 */
#include "scheduler/StartBanner.h"

#include "QxVersion.h"
#include "common/Format.h"
#include "platform/ProgramFile.h"

VersionTexts ReadVersionTexts()
{
    VersionTexts texts;
    // A missing path does not stop the read: error is set and the version fields below are still
    // filled.
    if (std::optional<std::string> path = platform::ProgramPath())
        texts.programPath = *path;
    else
        texts.error = "Failure getting module path";
    texts.companyName = QX_VERSION_COMPANY_NAME;
    texts.privateBuild = QX_VERSION_PRIVATE_BUILD;
    texts.productName = QX_VERSION_PRODUCT_NAME;
    texts.fileVersion = QX_VERSION_TEXT;
    texts.specialBuild = QX_VERSION_SPECIAL_BUILD;
    texts.legalCopyright = QX_VERSION_LEGAL_COPYRIGHT;
    texts.companyDisplayName = QX_VERSION_COMPANY_NAME;
    return texts;
}

std::string BuildStartBanner(const std::string& companyDisplayName, const std::string& fileVersion,
                             const std::string& specialBuild)
{
    std::string from = companyDisplayName.empty() ? std::string() : "from " + companyDisplayName + " ";
    return Format("Scheduler %sVersion %s (build %s) using Oracle OCI", from.c_str(),
                  fileVersion.empty() ? "8.6.1.0" : fileVersion.c_str(),
                  specialBuild.empty() ? "210317-053022" : specialBuild.c_str());
}
