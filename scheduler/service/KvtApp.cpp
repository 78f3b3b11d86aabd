/*
 * Turns the command line into a running scheduler and an exit code. Run first answers requests for
 * information, then rejects a faulty command line, and only then builds the context from the
 * process-wide settings, run state and log. The view starts the scheduler on that context, and a
 * signal watcher feeds it control requests. In service mode the signals become service controls;
 * in interactive mode Run itself waits on an event that the signal callback sets. At the end the
 * watcher is stopped before Run notes whether a thread is still running.
 */
#include "scheduler/service/KvtApp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/ControlSignals.h"
#include "platform/ManualResetEvent.h"
#include "platform/Terminal.h"
#include "scheduler/mainthread/MainThreadStart.h"
#include "scheduler/mainthread/Scheduler.h"
#include "scheduler/service/ChildView.h"
#include "scheduler/service/ServiceStatus.h"

namespace {

// Joins with single spaces and no quoting, so the borders between arguments are lost: "a b" may
// have been one argument or two. Checks that need the borders work on the vector instead.
std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + argument;
    return line;
}

std::string Lowered(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can become.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Pause and Continue map to themselves and the other signals end as Stop. The switch has no
// default, so a compiler can warn when a new signal is left out.
ServiceControl ToServiceControl(platform::ControlSignal signal)
{
    switch (signal) {
    case platform::ControlSignal::Pause: return ServiceControl::Pause;
    case platform::ControlSignal::Continue: return ServiceControl::Continue;
    case platform::ControlSignal::Terminate:
    case platform::ControlSignal::Interrupt:
    case platform::ControlSignal::Hangup:  // taken before: it reopens the log
        break;
    }
    return ServiceControl::Stop;
}

}  // namespace

// The first match decides: "--version --help" gives the version. Run asks this before it checks
// for errors, so "--help" is answered even beside an unknown option. Unlike "-debug", these
// options must match in case.
InformationRequest FindInformationRequest(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h")
            return InformationRequest::Usage;
        if (argument == "--version")
            return InformationRequest::Version;
    }
    return InformationRequest::None;
}

std::string UsageText()
{
    return "Usage: QxlSched [SERVICE_NAME]\n"
           "       QxlSched -debug\n"
           "       QxlSched --help | -h | --version\n"
           "\n"
           "Runs the scheduler service SERVICE_NAME (QuorixScheduler when none is given)\n"
           "in the foreground, as systemd's unit QxlSched@.service does. Its settings come\n"
           "from QxlSched_SERVICE_NAME.ini beside the program, else from\n"
           "/etc/Quorix/Scheduler/QxlSched_SERVICE_NAME.ini, else it runs on built-in\n"
           "settings; it logs to the file the settings name. SIGTERM or Ctrl-C stops it.\n"
           "\n"
           "-debug runs the scheduler in this terminal with the settings of\n"
           "QxlSched_debug.ini and shows every log line; the first Ctrl-C stops the\n"
           "scheduler, the second ends the program.\n";
}

std::string CommandLineError(const std::vector<std::string>& arguments)
{
    // Unknown options are looked for first, so "-debug -x" is reported as an unknown option and
    // not as a surplus argument. The lowered copy is only for comparing; the message quotes the
    // argument as typed.
    for (const std::string& argument : arguments)
        if (argument.starts_with("-") && Lowered(argument) != "-debug")
            return "QxlSched: unknown option \"" + argument + "\"\n\n" + UsageText();
    if (IsInteractiveCommandLine(JoinArguments(arguments))) {
        // The interactive start takes its settings from QxlSched_debug.ini
        // alone; a word beside "-debug" would be dropped without effect.
        if (arguments.size() > 1)
            for (const std::string& argument : arguments)
                if (Lowered(argument) != "-debug")
                    return "QxlSched: -debug takes no other argument, not \"" + argument + "\"\n\n" + UsageText();
        return std::string();
    }
    // From here on no argument is an option, so each one is a service name and there may be at
    // most one. No argument at all is fine: Run then takes the name from the settings.
    if (arguments.size() > 1)
        return "QxlSched: more than one service name\n\n" + UsageText();
    if (!arguments.empty() && (arguments[0].empty() || arguments[0].find('/') != std::string::npos))
        return "QxlSched: the service name \"" + arguments[0] + "\" must not be empty or hold \"/\"";
    return std::string();
}

std::string DefaultServiceNotice(const std::string& serviceName, const std::string& iniFile, const std::string& logFile)
{
    // An empty iniFile means that no file gave the settings; the notice then names the file that
    // could have been supplied and where it would be looked for.
    const std::string settings = iniFile.empty()
        ? "built-in settings (no QxlSched_" + serviceName + ".ini beside the program or in /etc/Quorix/Scheduler/)"
        : "the settings of " + iniFile;
    return "QxlSched: no service name given: running the scheduler service " + serviceName + " with " + settings +
        "; it logs to " + logFile + ". Ctrl-C stops it; QxlSched --help shows how to run it otherwise.";
}

int CkvtApp::Run(const std::vector<std::string>& arguments)
{
    CMainFrame& frame = ProcessMainFrame();
    switch (FindInformationRequest(arguments)) {
    case InformationRequest::Usage: std::fputs(UsageText().c_str(), stdout); return 0;
    case InformationRequest::Version:
        FillVersionAndBanner(frame);
        std::printf("%s\n", frame.banner.c_str());
        return 0;
    case InformationRequest::None: break;
    }
    std::string error = CommandLineError(arguments);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // Exit code 2 marks a usage error, while the information requests above return 0.
        return 2;
    }
    frame.commandLine = JoinArguments(arguments);

    SchedulerSettings& settings = ProcessSettings();
    RunState& runState = ProcessRunState();
    SchedulerLog& log = ProcessLog();
    // The context refers to the process-wide objects and does not copy them, so whatever the ini
    // file changes is seen by the callbacks below as well.
    SchedulerContext context {
        settings,
        runState,
        log,
        ProcessIniFileEnvironment(),
        std::string(),
        [&] {
            // This work runs later, on the main thread that StartMainThread starts, and so after
            // the settings have been read.
            PrepareMainThread(settings, log);
            CScheduler::Process().MainThreadRun();
        },
        [] { return CScheduler::Process().StopJobThreads(ChildStopGrace, JobThreadStopTimeout, KeptWorkStopTimeout); }};
    // Without a name the program runs a service all the same; whoever
    // started it in a terminal learns which one and where its lines go.
    if (arguments.empty() && platform::StandardErrorIsTerminal())
        context.settingsRead = [&settings](const std::string& iniFile) {
            // The settings are captured by reference and read at the time of the call, so the
            // notice names the log file that applies after the ini file was read, not the preset
            // one.
            std::fprintf(stderr, "%s\n", DefaultServiceNotice(settings.serviceName, iniFile, settings.logFile).c_str());
        };
    // Interactive, the terminal shows every log line already.
    if (platform::StandardErrorIsTerminal() && !IsInteractiveCommandLine(frame.commandLine))
        context.tellTerminal = [](const std::string& problem) {
            std::fprintf(stderr, "QxlSched: %s\n", problem.c_str());
        };
    CChildView view(frame, context);
    ServiceManagerStatusReporter reporter(log);
    platform::ControlSignalWatcher watcher;

    const std::string serviceName = arguments.empty() ? settings.serviceName : arguments[0];
    // The view receives a function that starts the watcher, not a running watcher, because the
    // handler for the signals is known only inside StartRoutine.
    int exitCode =
        view.StartRoutine(frame.commandLine, serviceName, reporter, [&watcher, &log](ServiceControlHandler handler) {
            // The handler is captured by value: it is a parameter of the outer lambda, which has
            // returned by the time a signal arrives.
            return watcher.Start([handler, &log](platform::ControlSignal signal) {
                // What log rotation sends once it has moved the file away.
                if (signal == platform::ControlSignal::Hangup)
                    return log.ReopenLogFile();
                handler(ToServiceControl(signal));
            });
        });

    if (view.Interactive()) {
        platform::ManualResetEvent closeRequested;
        // Ctrl-C ends the wait only when OnStopScheduler returns true, which the second one brings
        // about. Pause and Continue match no branch and have no effect here.
        watcher.Start([&](platform::ControlSignal signal) {
            if (signal == platform::ControlSignal::Interrupt) {
                if (view.OnStopScheduler())
                    closeRequested.Set();
            } else if (signal == platform::ControlSignal::Terminate || signal == platform::ControlSignal::Hangup) {
                // A hangup: the terminal has closed, and no one is left to
                // stop the scheduler later.
                if (signal == platform::ControlSignal::Hangup)
                    log.WriteLog("Hangup: the terminal has closed", LogLevel::Error);
                // The result does not matter here, because the event is set either way and one
                // signal is enough to end the program.
                view.OnStopScheduler();
                closeRequested.Set();
            }
        });
        closeRequested.Wait();
    }
    watcher.Stop();
    // Either kind of leftover counts: the view's main thread or a job slot that is still busy. The
    // caller needs this to decide how the process may end.
    threadLeftRunning_ = view.MainThreadLeftRunning() || CScheduler::Process().Slots().BusyCount() > 0;
    return exitCode;
}
