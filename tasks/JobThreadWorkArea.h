#pragma once
// A job thread's own storage: the outputs of its last task exchange, the
// texts it carries into the next one, and the texts of its failure
// processing. Executors keep their own buffers in their own records. Every
// text is cut to its capacity (bytes, never inside a UTF-8 sequence) where
// it is filled.

#include <cstddef>
#include <cstdint>
#include <string>

#include "repository/SchedulingProcedureCalls.h"
#include "repository/structQxlTask.h"
#include "tasks/JobRunReads.h"

namespace WorkAreaCapacity {
inline constexpr std::size_t ResultCode = 256;
inline constexpr std::size_t RepositoryMessage = 1026;
inline constexpr std::size_t KeyText = 256;
inline constexpr std::size_t TaskNameOutput = 256;
inline constexpr std::size_t ObjectKey = 256;
inline constexpr std::size_t ResultAction = 4002;
inline constexpr std::size_t EchoValue = 256;
inline constexpr std::size_t JobParameters = 4002;
inline constexpr std::size_t Flag = 64;
inline constexpr std::size_t TaskName = 64;
inline constexpr std::size_t JobName = 256;
inline constexpr std::size_t ExchangeMessage = 258;
inline constexpr std::size_t FailureText = 283;
inline constexpr std::size_t FailureAction = 4002;
}  // namespace WorkAreaCapacity

// The ten outputs of Qx_Job_Exec_411, as the last call returned them.
struct JobExecOutputs {
    std::string resultCode;
    std::string repositoryMessage;
    std::string jobKey;
    std::string taskKey;
    std::string taskName;
    // Returned length of the task name, limited to 64; -1 for NULL.
    std::int64_t taskNameLength = 0;
    // The object key; at job end the kind of result action.
    std::string objectKey;
    std::string resultAction;
    std::string echo1;
    std::string echo2;
    std::string jobParameters;
};

// Flags of one task, all reset before each task; the target-aware actions
// set them. actionSucceeded records whether the action's work on the target
// succeeded; the later steps of a target-aware task run only while it holds.
struct PerTaskFlags {
    bool remoteTask = false;
    bool convertedToLoadCode = false;
    bool rebuildIndexesAfter = false;
    bool windowsSourceScriptLoad = false;
    bool windowsScriptLoad = false;
    bool windowsUpdateScript = false;
    bool windowsCustomScript = false;
    bool exportObjectTask = false;
    bool actionSucceeded = true;
};

struct JobThreadWorkArea {
    JobExecOutputs outputs;
    // The task the last answer handed out, read once from the outputs; an
    // answer that hands out none leaves the one before.
    structQxlTask task;
    TaskExchangeState exchange;
    PerTaskFlags taskFlags;
    std::string dateFormat;
    std::string dateErrorText;
    std::string missingColumnsText;
    std::string loadDateColumn = "dss_load_date";
    // Failure processing: the text written to the audit log and the failed
    // task, the command run at the end, and the running task's name.
    std::string failureText;
    std::string failureAction;
    std::string runningTaskName;
    // Read once in the thread's run.
    JobRunReads runReads;
};
