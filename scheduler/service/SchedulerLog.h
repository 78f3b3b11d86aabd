#pragma once
// The scheduler's log writer: time-stamped lines in the log file, filtered
// by the log level, each on disk before the call returns; in interactive
// mode every line is also echoed. Failures to write the file go to the
// event log. One lock makes each call one indivisible step.

#include <functional>
#include <mutex>
#include <string>

#include "common/LogLevel.h"
#include "scheduler/service/EventLog.h"
#include "scheduler/service/RunState.h"
#include "scheduler/service/SchedulerSettings.h"

class SchedulerLog {
public:
    using ResultEcho = std::function<void(const std::string&)>;

    SchedulerLog(const SchedulerSettings& settings, const RunState& runState, EventLog& eventLog);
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

    // An information entry in the event log, then the text at level 2.
    void ReportEventInfo(const std::string& text, int eventId);
    // An entry of the given type with event id 0, then the text at level 1.
    void ReportEventError(const std::string& text, EventType type);

    // No echo: reports go to the event log.
    bool ServiceMode() const { return !echo_; }

private:
    void WriteLocked(const std::string& text, int level);
    void WriteToFile(const std::string& bytes, const std::string& lineText);
    void ReportWriteFailure(int error, const std::string& lineText);

    const SchedulerSettings& settings_;
    const RunState& runState_;
    EventLog& eventLog_;
    std::mutex lock_;
    ResultEcho echo_;
    bool open_ = false;
    int descriptor_ = -1;
};

// The process's log writer. It is never destroyed, so that threads that
// still run while the process ends can log safely.
SchedulerLog& ProcessLog();
