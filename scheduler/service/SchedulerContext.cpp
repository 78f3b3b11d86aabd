/*
 * Holds the start and stop steps that work on a SchedulerContext. ReadSettingsAndOpenLog reads the
 * ini file over the present settings, gathers every problem as text, checks the folders and opens
 * the log before it reports anything, since the log's own place depends on the settings. The
 * caller must look at the refused flag it returns before calling StartMainThread. StopMainThread
 * stops the job threads first and then wakes the main thread to end it.
 */
#include "scheduler/service/SchedulerContext.h"

#include <filesystem>
#include <system_error>

#include "common/Format.h"
#include "platform/OwnFile.h"
#include "scheduler/process/IniFileReader.h"

namespace {

// The folder that holds the file.
std::string FolderOf(const std::string& path)
{
    // "/var/log/q.log" gives "/var/log", "/q.log" gives "/" and a bare "q.log" gives ".", so the
    // result is never empty for these forms.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// What the settings read leave to be said.
std::vector<std::string> SettingsProblems(const IniFileReader& reader, SchedulerSettings& settings)
{
    // Besides collecting texts this corrects the settings: a refresh interval below one is raised
    // to one. The rejected lines come first in the list.
    std::vector<std::string> problems = reader.RejectedLines();
    // When no file was found or no line was understood, the settings still hold their starting
    // values, so this text describes the built-in ones.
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
        // Raised only after the message was formatted, so that the message shows the value as
        // given, such as 0.
        settings.refreshInterval = 1;
    }
    if (settings.logLevel < 1)
        problems.push_back(Format("Log Level=%d lets no line reach the log file", settings.logLevel));
    return problems;
}

// A plain password in an ini file that others may read is theirs too: the
// warning, or empty.
std::string PasswordExposure(const IniFileReader& reader)
{
    if (!reader.PlainPasswordGiven())
        return {};
    std::error_code error;
    const auto permissions = std::filesystem::status(reader.FilePath(), error).permissions();
    using std::filesystem::perms;
    // Only the read bits of group and others matter: mode 0640 gives a warning, 0600 none. If the
    // status cannot be had, there is no mode to judge and no warning.
    if (error || (permissions & (perms::group_read | perms::others_read)) == perms::none)
        return {};
    return Format("The ini file %s holds a plain Password= and other users may read it (mode %04o): scramble the "
                  "password or make the file readable by its owner only",
                  reader.FilePath().c_str(), static_cast<unsigned>(permissions));
}

// The log folder has its own flag because its refusal also keeps the log file closed, while a
// refused work folder does not.
struct FolderRefusals {
    std::vector<std::string> texts;
    bool logFolder = false;
};

// The work folder and the log's folder: those of the built-in settings are
// made private when missing; one where other users may replace the
// scheduler's files is refused, and the scheduler does not start.
FolderRefusals CheckFileFolders(const SchedulerSettings& settings, const SchedulerSettings& builtIn,
                                std::vector<std::string>& problems)
{
    // A path counts as built-in when it equals the one from before the ini file was read, even if
    // the file names it again. For the log the whole file path is compared, so a new file name in
    // the same folder is not built-in.
    const struct {
        const char* what;
        std::string folder;
        bool builtIn;
        bool isLog;
    } folders[] = {
        {"work folder", settings.workDirectory, settings.workDirectory == builtIn.workDirectory, false},
        {"log folder", FolderOf(settings.logFile), settings.logFile == builtIn.logFile, true},
    };
    FolderRefusals refusals;
    for (const auto& f : folders) {
        if (f.builtIn) {
            const std::string failure = platform::CreatePrivateFolder(f.folder);
            // A failed creation is only reported; whether the start is refused is decided by the
            // check below, which runs for every folder.
            if (!failure.empty())
                problems.push_back(failure);
        }
        const std::string reason = platform::UnsafeFolderReason(f.folder);
        // The loop goes on after a refusal, so that one start names both folders if both are
        // refused.
        if (reason.empty())
            continue;
        refusals.texts.push_back(
            Format("The %s %s is refused: %s; the scheduler does not start", f.what, f.folder.c_str(), reason.c_str()));
        refusals.logFolder = refusals.logFolder || f.isLog;
    }
    return refusals;
}

}  // namespace

StartSettings ReadSettingsAndOpenLog(SchedulerContext& context, const std::vector<StartLine>& linesAfterBanner)
{
    // Copied before the reader writes into context.settings; CheckFileFolders needs the old paths
    // to tell which folders it may create.
    const SchedulerSettings builtIn = context.settings;
    IniFileReader reader(context.settings, context.log, context.iniEnvironment);
    // A file that was found is the one: a password it holds that cannot be
    // descrambled is its problem, not a reason to read another.
    if (!reader.ReadIniFile(1) && !reader.Found())
        reader.ReadIniFile(2);
    std::vector<std::string> problems = SettingsProblems(reader, context.settings);
    if (std::string exposure = PasswordExposure(reader); !exposure.empty())
        problems.push_back(std::move(exposure));
    // This must come before OpenLogFile: it creates a missing built-in log folder and finds out
    // whether the log may be opened there at all.
    const FolderRefusals refusals = CheckFileFolders(context.settings, builtIn, problems);
    problems.insert(problems.end(), refusals.texts.begin(), refusals.texts.end());
    // Lines for an unsafe log folder go to the system log and the terminal only.
    if (!refusals.logFolder)
        context.log.OpenLogFile();
    context.log.WriteLog(context.banner, LogLevel::Fatal);
    for (const StartLine& line : linesAfterBanner)
        context.log.WriteLog(line.text, line.level);
    for (const std::string& problem : problems) {
        // In service mode a problem goes out as an event error. Otherwise it is logged at the
        // banner's level, so that a low log level does not hide it.
        if (context.log.ServiceMode())
            context.log.ReportEventError(problem, EventType::Error);
        else
            context.log.WriteLog(problem, LogLevel::Fatal);
        if (context.tellTerminal)
            context.tellTerminal(problem);
    }
    if (context.settingsRead)
        context.settingsRead(reader.FilePath());
    return {.passwordGiven = reader.PasswordGiven(), .refused = !refusals.texts.empty()};
}

bool StartMainThread(SchedulerContext& context, MainThread& mainThread)
{
    if (!mainThread.Start(context.mainThreadWork))
        return false;
    // Set only after a successful start, so a failed one leaves the run state untouched.
    context.runState.running = true;
    return true;
}

bool StopMainThread(SchedulerContext& context, MainThread& mainThread)
{
    if (!mainThread.Exists())
        return false;
    if (context.stopJobThreads)
        context.stopJobThreads();
    // The flag is set before the event, so that the main thread finds it when it wakes; in the
    // other order it could wake, see no shutdown and wait again.
    context.runState.shutdown = true;
    context.runState.wakeEvent.Set();
    if (!mainThread.StopWithin(MainThreadStopTimeout))
        context.log.WriteLog(Format("The main thread did not end within %d seconds; the process ends without it",
                                    static_cast<int>(MainThreadStopTimeout.count() / 1000)),
                             LogLevel::Error);
    // True says that there was a main thread to stop, not that it ended: a time-out returns true
    // as well.
    return true;
}
