/*
 * Runs the scheduler under a service manager: the service main starts everything, blocks on the
 * stop event and then shuts down, while the handler turns control requests into changes of the
 * shared run state. Both sides report through ReportStatus, which keeps the last status under
 * statusLock_ so that a request that changes nothing can repeat it. A failed report sets the stop
 * event itself, and every failed step of the start leaves through ShutdownService with its error
 * as exit code.
 */
#include "scheduler/service/SchedulerService.h"

#include <cerrno>

namespace {
constexpr uint32_t StartWaitHintMs = 5000;
constexpr uint32_t StopWaitHintMs = 5000;
constexpr uint32_t PauseWaitHintMs = 1000;
}  // namespace

SchedulerService::SchedulerService(SchedulerContext& context, ServiceStatusReporter& reporter,
                                   ServiceControlRegistrar registrar)
    : context_(context), reporter_(reporter), registrar_(std::move(registrar)), mainThread_(context.log)
{
}

int SchedulerService::SchedulerServiceMain(const std::string& serviceName)
{
    SchedulerSettings& settings = context_.settings;
    SchedulerLog& log = context_.log;
    settings.serviceName = serviceName;
    log.ReportEventInfo("Starting scheduler " + serviceName, StartingSchedulerEventId);
    const StartSettings start = ReadSettingsAndOpenLog(context_,
                                                       {{"Starting scheduler " + settings.serviceName, LogLevel::Error},
                                                        {"Service logfile opened", LogLevel::Connection}});
    if (start.refused)
        return ShutdownService(EACCES);

    if (!registrar_([this](ServiceControl control) { ServiceControlHandler(control); }))
        return ShutdownService(errno);
    if (!ReportStatus(ServiceState::StartPending, 1, StartWaitHintMs))
        return ShutdownService(errno);
    // The events exist from the start, so that a stop requested this early
    // is not lost.
    if (!ReportStatus(ServiceState::StartPending, 2, StartWaitHintMs))
        return ShutdownService(errno);
    if (!StartMainThread(context_, mainThread_))
        return ShutdownService(errno);
    if (!ReportStatus(ServiceState::Running, 0, 0))
        return ShutdownService(errno);

    // A stop request and a failed status report both set this event, so either one ends the wait;
    // the exit code is 0 in both cases.
    context_.runState.stopEvent.Wait();
    return ShutdownService(0);
}

void SchedulerService::ServiceControlHandler(ServiceControl control)
{
    RunState& run = context_.runState;
    switch (control) {
    case ServiceControl::Stop:
        ReportStatus(ServiceState::StopPending, 1, StopWaitHintMs);
        // The flag is cleared before the event is set, so the service main, once woken, already
        // finds running false.
        run.running = false;
        run.stopEvent.Set();
        return;
    case ServiceControl::Pause:
        if (run.running && !run.paused) {
            // When this report fails, ReportStatus has already cleared running and set the stop
            // event, so the paused flag is left as it was.
            if (!ReportStatus(ServiceState::PausePending, 1, PauseWaitHintMs))
                return;
            run.paused = true;
            ReportStatus(ServiceState::Paused, 0, 0);
            return;
        }
        break;
    case ServiceControl::Continue:
        if (run.running && run.paused) {
            if (!ReportStatus(ServiceState::ContinuePending, 1, PauseWaitHintMs))
                return;
            run.paused = false;
            ReportStatus(ServiceState::Running, 0, 0);
            return;
        }
        break;
    }
    // A request that does not fit the current state reports it unchanged.
    ServiceStatus current;
    {
        // Copied in a scope of its own because ReportStatus locks the same non-recursive mutex. A
        // second Pause while paused, for example, sends Paused with check point 0 again.
        std::lock_guard<std::mutex> guard(statusLock_);
        current = current_;
    }
    ReportStatus(current.state, current.checkPoint, current.waitHintMs, current.exitCode);
}

bool SchedulerService::ReportStatus(ServiceState state, uint32_t checkPoint, uint32_t waitHintMs, int exitCode)
{
    ServiceStatus status {state, checkPoint, waitHintMs, exitCode};
    bool reported;
    {
        // Storing and sending under one lock keeps current_ equal to the status sent last, even
        // when the handler and the service main report at the same time.
        std::lock_guard<std::mutex> guard(statusLock_);
        current_ = status;
        reported = reporter_.Report(status);
    }
    if (!reported) {
        // Callers pass errno on as the exit code, so it is saved across the call that sets the
        // event, which may change it.
        int error = errno;
        context_.runState.running = false;
        context_.runState.stopEvent.Set();
        errno = error;
    }
    return reported;
}

int SchedulerService::ShutdownService(int exitCode)
{
    SchedulerLog& log = context_.log;
    RunState& run = context_.runState;
    log.WriteLog("Terminate called. Shutting down service", LogLevel::Error);
    // The log file is closed only after StopMainThread succeeds; otherwise it stays open.
    if (StopMainThread(context_, mainThread_)) {
        log.WriteLog("Closing the log file", LogLevel::Error);
        log.CloseLogFile();
    }
    log.ReportEventInfo("Closed scheduler " + context_.settings.serviceName, ClosedSchedulerEventId);
    {
        std::lock_guard<std::mutex> guard(statusLock_);
        current_ = {ServiceState::Stopped, 0, 0, exitCode};
        if (!reporter_.Report(current_))
            run.running = false;
    }
    return exitCode;
}
