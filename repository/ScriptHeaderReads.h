#pragma once
// The executors' reads of a task's script header and lines, on the job
// thread's statement (SessionReads.h); each leaves the statement released.

#include <cstdint>
#include <string>

#include "repository/ScriptHeaderRequest.h"
#include "repository/ScriptType.h"
#include "repository/SessionReads.h"

// Where a task's script runs (host type), what kind of work it is (script
// type), its keys and its language; NULL read as 0 or empty.
struct ScriptHeaderRow {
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

// The header of a host-script task, as the request names it (the naming
// spells its tables), with the source connection's key.
SessionRows<ScriptHeaderRow> ReadScriptHeader(SessionRead& read, const RepositoryNaming& naming,
                                              ScriptHeaderRequest request);

// The header of an export task: the export's own script and connection for
// an export reached through a target-aware task (exportObject), else the
// task's header row.
struct ExportHeaderRequest {
    bool exportObject = false;
    std::int32_t exportKey = 0;
    std::int32_t jobKey = 0;
    std::int32_t taskKey = 0;
    std::int32_t sequence = 0;
};
SessionRows<ScriptHeaderRow> ReadExportScriptHeader(SessionRead& read, const RepositoryNaming& naming,
                                                    const ExportHeaderRequest& request);

// The lines the repository prepared for one task of one job run, in order
// (a NULL line as an empty one).
SessionRows<std::string> ReadTaskScriptLines(SessionRead& read, const RepositoryNaming& naming, std::int32_t jobKey,
                                             std::int32_t taskKey, std::int32_t sequence);
