#pragma once
// The Integration Services version and architecture that the repository's
// tool options name (the table attributes of object 0, type 'M'), read
// over a repository connection of its own. They choose the file name of the
// Integration Services loader.

#include <cstdint>
#include <functional>
#include <string>

#include "common/MetaConnectionSettings.h"

struct SsisVersion {
    // -1 when the repository could not be reached; 10 when the setting
    // could not be read; 0 for a version name the tool does not know.
    std::int32_t toolVersion = 0;
    // 0 32-bit, 1 64-bit.
    std::int32_t architecture = 0;
};

SsisVersion GetSsisVersion(const MetaConnectionSettings& settings,
                           const std::function<void(int level, const std::string& text)>& log);
