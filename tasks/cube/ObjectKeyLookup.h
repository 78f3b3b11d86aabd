#pragma once
// The key of a repository object found by its name (blanks around it and
// letter case ignored), read over a repository connection of its own.

#include <cstdint>
#include <functional>
#include <string>

#include "common/MetaConnectionSettings.h"

using LookupLog = std::function<void(int level, const std::string& text)>;

// 0 when no object has the name or the repository cannot be read (the
// failure is logged).
std::int32_t LookupObjectKeyByName(const std::string& objectName, const MetaConnectionSettings& settings,
                                   const LookupLog& log);
