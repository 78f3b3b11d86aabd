#pragma once
// The program's version texts, read from the version data generated into
// the build in place of a version resource.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Quorix::Util {

struct VersionStrings {
    std::string modulePath;
    std::string companyName;
    std::string oemCode;  // the PrivateBuild value
    std::string productName;
    std::string internalName;
    std::string fileDescription;
    std::string fileVersion;
    std::string buildStamp;  // the SpecialBuild value
    std::string copyright;
};

// One language and code page of a version resource with its string values
// ("CompanyName", "PrivateBuild", ...).
struct VersionTranslation {
    uint16_t language = 0;
    uint16_t codePage = 0;
    std::map<std::string, std::string> values;
};
using VersionResource = std::vector<VersionTranslation>;

// The program's own version data.
const VersionResource& ProgramVersionResource();

// Fills the version texts (all but the module path) from the first
// translation that has a company name: "(c)"/"(C)" in the copyright become
// the copyright sign, the file version "2, 5, 0, 7" becomes "2.5.0.7".
// Returns an error text, empty on success; on failure the outputs stay as
// they were. A value the translation lacks is empty.
std::string ReadVersionStrings(const VersionResource& resource, VersionStrings& out);

// The program file's path and its version texts; an error text, empty on
// success. Outputs filled before a failure keep their values.
std::string GetOEMStringsFromVersionResource(VersionStrings& out);

}  // namespace Quorix::Util
