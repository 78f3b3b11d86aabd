#include "scheduler/service/SchedulerContext.h"

#include "common/Format.h"
#include "scheduler/process/IniFileReader.h"

namespace {

// What the settings read leave to be said.
std::vector<std::string> SettingsProblems(const IniFileReader& reader, SchedulerSettings& settings)
{
    std::vector<std::string> problems = reader.RejectedLines();
    const std::string builtIn =
        Format("data source \"%s\", user \"%s\", scheduler name \"%s\", log file %s", settings.dataSource.c_str(),
               settings.user.c_str(), settings.schedulerName.c_str(), settings.logFile.c_str());
    if (!reader.Found()) {
        std::string paths;
        for (const std::string& path : reader.PathsLookedFor())
            paths += (paths.empty() ? "" : " and ") + path;
        problems.push_back(
            std::string(reader.UnreadableFiles() > 0 ? "No ini file could be read" : "No ini file found") +
            " (looked for " + paths + "): the scheduler runs on its built-in settings (" + builtIn + ")");
    } else if (reader.LinesUnderstood() == 0) {
        problems.push_back("Nothing in the ini file " + reader.FilePath() +
                           " sets a setting: the scheduler runs on its built-in settings (" + builtIn + ")");
    }
    if (settings.refreshInterval < 1) {
        problems.push_back(Format("Refresh Interval=%d is below one second: the scheduler polls once a second",
                                  settings.refreshInterval));
        settings.refreshInterval = 1;
    }
    if (settings.logLevel < 1)
        problems.push_back(Format("Log Level=%d lets no line reach the log file", settings.logLevel));
    return problems;
}

}  // namespace

bool ReadSettingsAndOpenLog(SchedulerContext& context, const std::vector<StartLine>& linesAfterBanner)
{
    IniFileReader reader(context.settings, context.log, context.iniEnvironment);
    // A file that was found is the one: a password it holds that cannot be
    // descrambled is its problem, not a reason to read another.
    if (!reader.ReadIniFile(1) && !reader.Found())
        reader.ReadIniFile(2);
    const std::vector<std::string> problems = SettingsProblems(reader, context.settings);
    context.log.OpenLogFile();
    context.log.WriteLog(context.banner, LogLevel::Fatal);
    for (const StartLine& line : linesAfterBanner)
        context.log.WriteLog(line.text, line.level);
    for (const std::string& problem : problems) {
        if (context.log.ServiceMode())
            context.log.ReportEventError(problem, EventType::Error);
        else
            context.log.WriteLog(problem, LogLevel::Fatal);
        if (context.tellTerminal)
            context.tellTerminal(problem);
    }
    if (context.settingsRead)
        context.settingsRead(reader.FilePath());
    return reader.PasswordGiven();
}

bool StartMainThread(SchedulerContext& context, MainThread& mainThread)
{
    if (!mainThread.Start(context.mainThreadWork))
        return false;
    context.runState.running = true;
    return true;
}

bool StopMainThread(SchedulerContext& context, MainThread& mainThread)
{
    if (!mainThread.Exists())
        return false;
    if (context.stopJobThreads)
        context.stopJobThreads();
    context.runState.shutdown = true;
    context.runState.wakeEvent.Set();
    if (!mainThread.StopWithin(MainThreadStopTimeout))
        context.log.WriteLog(Format("The main thread did not end within %d seconds; the process ends without it",
                                    static_cast<int>(MainThreadStopTimeout.count() / 1000)),
                             LogLevel::Error);
    return true;
}
