#pragma once
// The executors' statements on the script headers and lines of a task:
// the table's procedure script, the load table's or export's script, or
// the task's own header row in the work tables, and the task's lines.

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

// The one statement that reads the task's header: the table's procedure
// script, the load table's script, or the task's own header row.
std::string BuildScriptHeaderQuery(const ScriptHeaderRequest& request);

// The header of an export task: the export's own script and connection for
// an export reached through a target-aware task (exportObject), else the
// task's header row.
std::string ExportScriptHeaderQuery(const std::string& tablePrefix, std::int32_t repositoryType, bool exportObject,
                                    std::int32_t exportKey, std::int32_t jobKey, std::int32_t taskKey,
                                    std::int32_t sequence);

// The lines the repository prepared for one task of one job run, in order.
std::string TaskScriptLinesQuery(const std::string& tablePrefix, std::int32_t repositoryType, std::int32_t jobKey,
                                 std::int32_t taskKey, std::int32_t sequence);
