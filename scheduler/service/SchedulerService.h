#pragma once
// The service road: the service main reads the settings, opens the log,
// registers the control handler, reports its start to the service manager,
// starts the main thread and waits for the stop event; the handler takes
// stop, pause and continue requests.

#include <functional>
#include <mutex>
#include <string>

#include "scheduler/mainthread/MainThread.h"
#include "scheduler/service/SchedulerContext.h"
#include "scheduler/service/ServiceStatus.h"

enum class ServiceControl { Stop, Pause, Continue };

using ServiceControlHandler = std::function<void(ServiceControl)>;
// Registers the handler with whatever delivers the controls; false, with
// errno set, when that fails.
using ServiceControlRegistrar = std::function<bool(ServiceControlHandler)>;

class SchedulerService {
public:
    SchedulerService(SchedulerContext& context, ServiceStatusReporter& reporter, ServiceControlRegistrar registrar);

    // The service main; returns the exit code of the stopped state.
    int SchedulerServiceMain(const std::string& serviceName);

    void ServiceControlHandler(ServiceControl control);

    // True when the main thread did not end within its time-out: the
    // process must then end without running static destructors.
    bool MainThreadLeftRunning() const { return mainThread_.LeftRunning(); }

private:
    bool ReportStatus(ServiceState state, uint32_t checkPoint, uint32_t waitHintMs, int exitCode = 0);
    int ShutdownService(int exitCode);

    SchedulerContext& context_;
    ServiceStatusReporter& reporter_;
    ServiceControlRegistrar registrar_;
    MainThread mainThread_;
    std::mutex statusLock_;
    ServiceStatus current_;
};
