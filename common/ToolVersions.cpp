/*
 * Both lookups share one helper over the static version tables, which differ in how their keys are
 * written.
 */
#include "common/ToolVersions.h"

#include "common/StaticTables.h"

namespace {

int Lookup(const std::map<std::string, int32_t>& versions, const std::string& version)
{
    // Uses find because the map is const and an unknown version must give 0.
    const auto found = versions.find(version);
    return found == versions.end() ? 0 : found->second;
}

}  // namespace

int GetMsasToolVersion(const std::string& version)
{
    return Lookup(AnalysisServicesToolVersions, version);
}

int GetSsisToolVersion(const std::string& version)
{
    return Lookup(IntegrationServicesToolVersions, version);
}
