#pragma once
// The job threads' rows in qx_wrk_job_thread: one per thread that holds a
// task, naming its repository session, so that the repository can tell a
// running thread from one that died. The qualifier stands before the table
// name; the terminator ends each statement.

#include <cstdint>
#include <optional>
#include <string>

struct JobThreadRow {
    std::int32_t jobKey = 0;
    std::int32_t sequence = 0;
    std::int32_t thread = 0;
};

// The ids of a repository session as the row records them.
struct RepositorySessionIds {
    std::int32_t connectionId = 0;
    std::int32_t serialNumber = 0;
};

// The session's own ids: SQL Server's process id twice, DB2's agent id
// twice, else Oracle's session id and serial number.
std::string SessionIdsSql(std::int32_t repositoryType, const std::string& terminator);

std::string JobThreadRowInsertSql(const std::string& qualifier, const JobThreadRow& row,
                                  const RepositorySessionIds& session, const std::string& terminator);

// With the session ids, only the row of that session goes.
std::string JobThreadRowDeleteSql(const std::string& qualifier, const JobThreadRow& row,
                                  const std::optional<RepositorySessionIds>& session, const std::string& terminator);

// How many threads of the job run still have a row.
std::string JobThreadRowCountSql(const std::string& qualifier, std::int32_t jobKey, std::int32_t sequence,
                                 const std::string& terminator);
