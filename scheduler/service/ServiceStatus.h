#pragma once
// The states the service reports to its service manager, and where they go:
// to systemd when it started the process (Type=notify), else to the log.

#include <cstdint>
#include <string>

#include "scheduler/process/SchedulerLog.h"

enum class ServiceState { StartPending, Running, StopPending, PausePending, Paused, ContinuePending, Stopped };

struct ServiceStatus {
    ServiceState state = ServiceState::StartPending;
    uint32_t checkPoint = 0;
    uint32_t waitHintMs = 0;
    int exitCode = 0;  // of the stopped state: the error that ended the start, else 0
};

// "Running", "Start pending (check point 1)", "Stopped (exit code 5)" ...
std::string ServiceStatusText(const ServiceStatus& status);

// The notification assignments of a status: STATUS= with its text, READY=1
// when running, STOPPING=1 when stopping, EXTEND_TIMEOUT_USEC= for a wait
// hint, ERRNO= for a stop after a failure.
std::string ServiceNotifyAssignments(const ServiceStatus& status);

class ServiceStatusReporter {
public:
    virtual ~ServiceStatusReporter() = default;
    // False, with errno set, when the status could not be delivered.
    virtual bool Report(const ServiceStatus& status) = 0;
};

// systemd when it listens for notifications; otherwise a log line at level 3.
class ServiceManagerStatusReporter : public ServiceStatusReporter {
public:
    explicit ServiceManagerStatusReporter(SchedulerLog& log) : log_(log) { }
    bool Report(const ServiceStatus& status) override;

private:
    SchedulerLog& log_;
};
