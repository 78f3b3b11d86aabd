#pragma once
// The script header of a host-script task: where its script runs (host
// type), what kind of work it is (script type) and its keys; the query that
// reads it is in repository/ScriptHeaderQuery.h.

#include <cstdint>
#include <string>

#include "repository/ScriptHeaderQuery.h"
#include "repository/ScriptType.h"

struct TaskScriptHeader {
    std::string hostType;
    std::string scriptType;
    std::string loadType;
    std::string workDirectory;
    std::int32_t scriptKey = 0;
    std::int32_t loadKey = 0;
    std::int32_t connectionKey = 0;
    std::int32_t sourceConnectionKey = 0;
    ScriptType languageType;
};
