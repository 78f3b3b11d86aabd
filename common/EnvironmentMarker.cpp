#include "common/EnvironmentMarker.h"

#include <cstdlib>

const std::wstring EnvironmentMarkerHead = L"QXENV~";

std::string MakeEnvironmentMarker(std::string_view name)
{
    if (name.empty())
        return {};
    std::string marker(EnvironmentMarkerHead.begin(), EnvironmentMarkerHead.end());
    marker += name;
    marker += '~';
    return marker;
}

std::wstring MakeEnvironmentMarkerWide(std::wstring_view name)
{
    if (name.empty())
        return {};
    std::wstring marker = EnvironmentMarkerHead;
    marker += name;
    marker += L'~';
    return marker;
}

std::optional<std::string> GetEnvironmentVariableValue(const std::string& name)
{
    // The program never changes its own environment after start-up, so
    // reading it from any thread is safe.
    const char* value = std::getenv(name.c_str());
    if (value == nullptr)
        return std::nullopt;
    return std::string(value);
}
