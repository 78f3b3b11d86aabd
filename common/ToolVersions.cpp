#include "common/ToolVersions.h"

#include <map>

namespace {

// Built before main runs and only read afterwards.
const std::map<std::string, int> msasToolVersions = {
    {"2012", 11}, {"2014", 12}, {"2016", 13}, {"2017", 14}, {"2019", 15},
};

const std::map<std::string, int> ssisToolVersions = {
    {"SSIS 2005", 9},  {"SSIS 2008", 10}, {"SSIS 2012", 11}, {"SSIS 2014", 12},
    {"SSIS 2016", 13}, {"SSIS 2017", 14}, {"SSIS 2019", 15},
};

int Lookup(const std::map<std::string, int>& versions, const std::string& version)
{
    const auto found = versions.find(version);
    return found == versions.end() ? 0 : found->second;
}

}  // namespace

int GetMsasToolVersion(const std::string& version)
{
    return Lookup(msasToolVersions, version);
}

int GetSsisToolVersion(const std::string& version)
{
    return Lookup(ssisToolVersions, version);
}
