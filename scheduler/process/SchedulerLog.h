#pragma once
// The scheduler's log writer: time-stamped lines in the log file, filtered
// by the log level, each on disk before the call returns; in interactive
// mode every line is also echoed. Failures to write the file go to the
// event log. One lock makes each call's echo, writes and reports one
// indivisible step; the commit to disk runs outside it, so that one commit
// covers the lines of all threads written while the previous one ran
// (group commit) instead of every thread queueing behind the others'.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "common/LogLevel.h"
#include "scheduler/process/EventLog.h"
#include "scheduler/process/RunState.h"
#include "scheduler/process/SchedulerSettings.h"

class SchedulerLog {
public:
    using ResultEcho = std::function<void(const std::string&)>;
    // Commits a descriptor's data to disk: 0 or -1, as fdatasync answers.
    using Commit = std::function<int(int descriptor)>;

    SchedulerLog(const SchedulerSettings& settings, const RunState& runState, EventLog& eventLog,
                 Commit commit = nullptr);
    SchedulerLog(const SchedulerLog&) = delete;
    SchedulerLog& operator=(const SchedulerLog&) = delete;
    ~SchedulerLog();

    // Interactive mode: every line goes to the echo, whatever its level.
    // Service mode (no echo): failures are reported to the event log.
    void SetEcho(ResultEcho echo);

    // Never fails towards the caller; any thread may call it.
    void WriteLog(const std::string& text, int level);

    // Opens or creates the file named by the log-file setting, once.
    void OpenLogFile();
    void CloseLogFile();
    // After log rotation: the open log continues in the file the setting now
    // names, opened as OpenLogFile opens it, and says so there. Lines go to
    // the old file until the new one is open; when it cannot be opened (the
    // failure goes to the event log) they keep going there. Nothing happens
    // while the log is closed.
    void ReopenLogFile();

    // An information entry in the event log, then the text at level 2.
    void ReportEventInfo(const std::string& text, int eventId);
    // An entry of the given type with event id 0, then the text at level 1.
    void ReportEventError(const std::string& text, EventType type);

    // No echo: reports go to the event log.
    bool ServiceMode() const { return !echo_; }

private:
    // Echoes and writes a line; answers the line's number when it went to
    // the file, else 0.
    std::uint64_t WriteLocked(const std::string& text, int level);
    // Returns once a commit that began after line `line` was written has
    // ended; may let the lock go meanwhile.
    void AwaitCommit(std::unique_lock<std::mutex>& guard, std::uint64_t line);
    void WriteToFile(const std::string& bytes, const std::string& lineText);
    void ReportWriteFailure(int error, const std::string& lineText);

    const SchedulerSettings& settings_;
    const RunState& runState_;
    EventLog& eventLog_;
    const Commit commit_;
    std::mutex lock_;
    std::condition_variable committed_;
    ResultEcho echo_;
    bool open_ = false;
    int descriptor_ = -1;
    // Lines written to the file so far, and how many of them a finished
    // commit covers; the texts of the written lines no commit has taken yet,
    // for the report of a failed one.
    std::uint64_t written_ = 0;
    std::uint64_t committedUpTo_ = 0;
    std::vector<std::string> uncommitted_;
    bool committing_ = false;
};

// The process's log writer. It is never destroyed, so that threads that
// still run while the process ends can log safely.
SchedulerLog& ProcessLog();
