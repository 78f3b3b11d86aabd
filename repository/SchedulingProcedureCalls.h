#pragma once
// The scheduler's calls of the repository's scheduling procedures:
// Qx_Job_Wait, Qx_Sched_Status, Qx_Job_Exec_411 and Qx_Job_Abort. Values
// go in as quoted literals; the outputs are parameter markers the caller
// binds. The repository's database type (DatabaseType::SqlServer, Db2,
// Teradata or Oracle) chooses the call form.

#include <cstddef>
#include <cstdint>
#include <string>

// The Qx_Job_Wait call with the host type 'WIN': six output markers, or on
// Oracle a return value and five; qualified by the metadata database on DB2
// and Teradata.
std::string JobWaitCall(std::int32_t repositoryType, const std::string& metadataDatabase,
                        const std::string& schedulerName);

// What a Qx_Sched_Status call reports: the scheduler alive, or stopping.
struct SchedulerStatusValues {
    bool stop = false;
    std::string schedulerName;
    std::string hostName;
    std::string user;
    std::int32_t refreshInterval = 0;
    std::int32_t versionCode = 0;
};

// Qualified by the metadata database, with an output marker for the
// answer, on DB2 and Teradata; elsewhere unqualified with a return value.
std::string SchedulerStatusCall(std::int32_t repositoryType, const std::string& metadataDatabase,
                                const SchedulerStatusValues& values);

// What one call of Qx_Job_Exec_411 hands to the next.
struct TaskExchangeState {
    std::string jobName;
    std::string taskName;
    std::string flag;
    std::int32_t jobThread = 0;
    std::int32_t sequence = 0;
    std::int32_t jobKey = 0;
    std::int32_t taskKey = 0;
    // 1 success, -1 warning, -2 error, -3 an outcome not reported validly.
    std::int32_t status = 0;
    // Plain text: it is cut and quoted only where a call text is built.
    std::string message;
    std::string echo1;
    std::string echo2;
};

// What of the exchange message goes into a call, in bytes.
inline constexpr std::size_t SentExchangeMessageLength = 255;

// The exchange message as it goes into a call: cut to 255 bytes (never
// inside a UTF-8 sequence), then quoted, so that a cut never splits a
// doubled quote and a message sent twice is quoted once. The repository
// stores it: on SQL Server it is an N'' literal, which keeps every
// character.
std::string SentExchangeMessage(const std::string& message, std::int32_t repositoryType);

// The call, with the exchange's values as quoted literals and ten output
// markers; the qualifier stands before the procedure name (DB2 only).
std::string JobExecCall(std::int32_t repositoryType, const std::string& qualifier, const TaskExchangeState& exchange);

// Aborts the job run; on Oracle with a return value. The repository stores
// the failure text: an N'' literal on SQL Server.
std::string JobAbortCall(std::int32_t repositoryType, const std::string& qualifier, const std::string& jobName,
                         std::int32_t sequence, const std::string& failureText);
