#pragma once

#include <cstdint>
#include <string>

// Which header a task reads, and the values its query names.
struct ScriptHeaderRequest {
    // The metadata qualifier on a DB2 repository, else empty.
    std::string tablePrefix;
    bool oracle = false;
    // The table's update (or custom) procedure is a host script.
    bool updateScript = false;
    bool customScript = false;
    // A script load of a load table (source or script on a Windows
    // connection), or a target-aware task running the table's procedure.
    bool sourceScriptLoad = false;
    bool scriptLoad = false;
    bool targetAware = false;
    std::int32_t objectKey = 0;
    std::int32_t objectType = 0;
    // For a table's procedure script: the source connection found for it.
    std::int32_t sourceConnectionKey = 0;
    std::int32_t jobKey = 0;
    std::int32_t taskKey = 0;
    std::int32_t sequence = 0;
};

// True when the header comes from the table's procedure script, whose
// source connection must be resolved first.
inline bool ReadsProcedureScriptHeader(const ScriptHeaderRequest& request)
{
    return request.updateScript || request.customScript;
}
