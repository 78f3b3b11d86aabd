#pragma once
// What the script executor sees of the job thread that runs it: references
// into the thread's own storage, so the status and message it leaves are
// what the thread sends with its next task exchange.

#include <cstdint>
#include <functional>
#include <string>

#include "rdbms/SessionHandles.h"
#include "repository/CQxlMetaCom.h"
#include "repository/TargetOperationsAccess.h"
#include "scheduler/JobThreadWorkArea.h"
#include "scheduler/ScriptHeader.h"

struct ScriptTaskContext {
    // The task as the exchange returned it.
    const JobExecOutputs& outputs;
    // Task identity and outcome: taskKey, jobKey, taskName, status, message.
    TaskExchangeState& exchange;
    const PerTaskFlags& taskFlags;
    structQxlObject& object;
    // The thread's object-key field, set before the loader program runs.
    std::int32_t& objectKeyField;

    CQxlMetaCom& metaCom;
    Quorix::TargetAccess::ITargetOperations& targetOperations;
    // The thread's repository connection and its statement; the statement
    // is released (unbound, cursor closed) by the executor after each use.
    Quorix::Rdbms::Session& session;
    Quorix::Rdbms::SessionStatement& statement;

    int slotIndex;
    std::int32_t sequence;
    std::int32_t jobThread;
    // The keys every audit and error row of the task carries.
    std::int32_t auditTaskKey = 0;
    std::int32_t auditJobKey = 0;

    TaskScriptHeader header;

    // Writes a log line with the thread's "sequence/job-thread " prefix.
    std::function<void(int level, const std::string& text)> writeLog;

    void Log(int level, const std::string& text) const { writeLog(level, text); }
};
