/*
 * Holds the tool version tables and the lookup between Hadoop connector codes and display names in
 * both directions. The connector maps are shared by all threads under one mutex, while the last
 * error is kept per thread and needs no lock.
 */
#include "common/StaticTables.h"

#include <mutex>

const std::map<std::string, int32_t> AnalysisServicesToolVersions = {
    {"2012", 11}, {"2014", 12}, {"2016", 13}, {"2017", 14}, {"2019", 15},
};

const std::map<std::string, int32_t> IntegrationServicesToolVersions = {
    {"SSIS 2005", 9},  {"SSIS 2008", 10}, {"SSIS 2012", 11}, {"SSIS 2014", 12},
    {"SSIS 2016", 13}, {"SSIS 2017", 14}, {"SSIS 2019", 15},
};

namespace {

struct HadoopConnectorMaps {
    std::mutex mutex;
    std::map<std::wstring, std::wstring> nameByCode;
    std::map<std::wstring, std::wstring> codeByName;
};

// Built on the first call, so it is usable even while other static objects are being initialised.
HadoopConnectorMaps& Connectors()
{
    static HadoopConnectorMaps maps;
    return maps;
}

// The caller holds the mutex. The result is a copy, so it stays valid after the lock is released.
std::optional<std::wstring> Find(const std::map<std::wstring, std::wstring>& map, const std::wstring& key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    return found->second;
}

}  // namespace

void RegisterHadoopConnector(const std::wstring& code, const std::wstring& displayName)
{
    auto& maps = Connectors();
    std::lock_guard lock(maps.mutex);
    maps.nameByCode[code] = displayName;
    maps.codeByName[displayName] = code;
}

void InitHadoopConnectorNames()
{
    // Each call locks for itself, so the mutex, which is not recursive, must not be held here.
    for (const HadoopConnector& connector : KnownHadoopConnectors)
        RegisterHadoopConnector(connector.code, connector.displayName);
}

std::optional<std::wstring> HadoopConnectorDisplayName(const std::wstring& code)
{
    auto& maps = Connectors();
    std::lock_guard lock(maps.mutex);
    return Find(maps.nameByCode, code);
}

std::optional<std::wstring> HadoopConnectorCode(const std::wstring& displayName)
{
    auto& maps = Connectors();
    std::lock_guard lock(maps.mutex);
    return Find(maps.codeByName, displayName);
}

std::wstring& LastHadoopAttributeError()
{
    thread_local std::wstring error;
    return error;
}
