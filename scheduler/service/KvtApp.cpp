#include "scheduler/service/KvtApp.h"

#include <cstdio>

#include "platform/ControlSignals.h"
#include "platform/ManualResetEvent.h"
#include "scheduler/mainthread/MainThreadStart.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/service/ChildView.h"
#include "scheduler/service/ServiceStatus.h"

namespace {

std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + argument;
    return line;
}

ServiceControl ToServiceControl(platform::ControlSignal signal)
{
    switch (signal) {
    case platform::ControlSignal::Pause: return ServiceControl::Pause;
    case platform::ControlSignal::Continue: return ServiceControl::Continue;
    case platform::ControlSignal::Terminate:
    case platform::ControlSignal::Interrupt: break;
    }
    return ServiceControl::Stop;
}

}  // namespace

std::string CommandLineError(const std::vector<std::string>& arguments)
{
    if (IsInteractiveCommandLine(JoinArguments(arguments)))
        return std::string();
    if (arguments.size() > 1)
        return "Usage: QxlSched [SERVICE_NAME | -debug]";
    if (!arguments.empty() && (arguments[0].empty() || arguments[0].find('/') != std::string::npos))
        return "QxlSched: the service name \"" + arguments[0] + "\" must not be empty or hold \"/\"";
    return std::string();
}

int CkvtApp::Run(const std::vector<std::string>& arguments)
{
    std::string error = CommandLineError(arguments);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    CMainFrame& frame = ProcessMainFrame();
    frame.commandLine = JoinArguments(arguments);

    SchedulerSettings& settings = ProcessSettings();
    RunState& runState = ProcessRunState();
    SchedulerLog& log = ProcessLog();
    SchedulerContext context {settings, runState, log, ProcessIniFileEnvironment(), std::string(), [&] {
                                  PrepareMainThread(settings, log);
                                  CScheduler::Process().MainThreadRun();
                              }};
    CChildView view(frame, context);
    ServiceManagerStatusReporter reporter(log);
    platform::ControlSignalWatcher watcher;

    const std::string serviceName = arguments.empty() ? settings.serviceName : arguments[0];
    int exitCode =
        view.StartRoutine(frame.commandLine, serviceName, reporter, [&watcher](ServiceControlHandler handler) {
            return watcher.Start([handler](platform::ControlSignal signal) { handler(ToServiceControl(signal)); });
        });

    if (view.Interactive()) {
        platform::ManualResetEvent closeRequested;
        watcher.Start([&](platform::ControlSignal signal) {
            if (signal == platform::ControlSignal::Interrupt) {
                if (view.OnStopScheduler())
                    closeRequested.Set();
            } else if (signal == platform::ControlSignal::Terminate) {
                view.OnStopScheduler();
                closeRequested.Set();
            }
        });
        closeRequested.Wait();
    }
    watcher.Stop();
    threadLeftRunning_ = view.MainThreadLeftRunning();
    return exitCode;
}
