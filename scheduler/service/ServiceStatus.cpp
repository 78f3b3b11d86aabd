/*
 * Turns a service status into readable text and into systemd notification lines, and delivers it.
 * Without a listening service manager the text goes to the log instead, and that counts as
 * delivered.
 */
#include "scheduler/service/ServiceStatus.h"

#include <cerrno>

#include "common/Format.h"
#include "platform/ServiceManagerNotify.h"

std::string ServiceStatusText(const ServiceStatus& status)
{
    switch (status.state) {
    case ServiceState::StartPending: return Format("Start pending (check point %u)", status.checkPoint);
    case ServiceState::Running: return "Running";
    case ServiceState::StopPending: return "Stop pending";
    case ServiceState::PausePending: return "Pause pending";
    case ServiceState::Paused: return "Paused";
    case ServiceState::ContinuePending: return "Continue pending";
    case ServiceState::Stopped:
        return status.exitCode == 0 ? std::string("Stopped") : Format("Stopped (exit code %d)", status.exitCode);
    }
    return std::string();
}

std::string ServiceNotifyAssignments(const ServiceStatus& status)
{
    std::string assignments;
    if (status.state == ServiceState::Running)
        assignments += "READY=1\n";
    if (status.state == ServiceState::StopPending)
        assignments += "STOPPING=1\n";
    // Milliseconds become microseconds: a hint of 5000 gives 5000000. The cast comes before the
    // multiplication because 32 bits would overflow above 4294967 ms.
    if (status.waitHintMs > 0)
        assignments += Format("EXTEND_TIMEOUT_USEC=%llu\n", static_cast<unsigned long long>(status.waitHintMs) * 1000);
    if (status.state == ServiceState::Stopped && status.exitCode != 0)
        assignments += Format("ERRNO=%d\n", status.exitCode);
    // STATUS= is added for every state and comes last, so it needs no closing line break.
    assignments += "STATUS=" + ServiceStatusText(status);
    return assignments;
}

bool ServiceManagerStatusReporter::Report(const ServiceStatus& status)
{
    if (!platform::ServiceManagerListening()) {
        log_.WriteLog("Service status: " + ServiceStatusText(status), LogLevel::Connection);
        return true;
    }
    // Cleared first, so that an error left by an earlier call is not taken for the cause of this
    // failure; if the notification sets none, ECONNREFUSED stands in.
    errno = 0;
    if (platform::NotifyServiceManager(ServiceNotifyAssignments(status)))
        return true;
    if (errno == 0)
        errno = ECONNREFUSED;
    return false;
}
