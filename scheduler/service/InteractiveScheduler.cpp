/*
 * Starts and stops the scheduler in debug mode. StartInteractiveMode puts the presets into the
 * settings, directly or through the dialog, lets ReadSettingsAndOpenLog override them from the ini
 * file and then starts the main thread. ShutdownInteractive stops that thread, closes the log and
 * leaves the shutdown flag set, which is how the next call knows that the work is done.
 */
#include "scheduler/service/InteractiveScheduler.h"

#include <cstdlib>

namespace {

// The user's own folder for the files of an interactive scheduler.
std::string UserStateFolder()
{
    // The variable counts only as an absolute path: "/data" gives "/data/Quorix/", while "data"
    // falls through to HOME. With HOME unset or empty the folder is relative to the current
    // directory.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/Quorix/";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr && home[0] != '\0' ? home : ".") + "/.local/state/Quorix/";
}

}  // namespace

InteractiveScheduler::InteractiveScheduler(SchedulerContext& context) : context_(context), mainThread_(context.log)
{
}

void InteractiveScheduler::ApplyPresets(SchedulerSettings& s)
{
    s.schedulerName = "WIN999";
    s.refreshInterval = 5;
    s.logLevel = 9;
    s.serviceLogin = "System Account";
    s.serviceName = "debug";
    s.displayName = "quorix debug";
    s.logFile = UserStateFolder() + "qxlsched_debug.log";
    s.workDirectory = UserStateFolder() + "Work/";
    s.ipService = "no_service";
    s.hostName = "localhost";
    s.dataSource = "QxlWarehouse";
    s.user = "sa";
    s.directPathLoad = 1;
}

void InteractiveScheduler::StartInteractiveMode()
{
    SchedulerSettings& settings = context_.settings;
    SchedulerLog& log = context_.log;
    std::optional<std::string> confirmedPassword;
    if (settingsDialog_) {
        // The presets are the dialog's; a cancelled dialog leaves the
        // settings as they were.
        SchedulerSettings presets = settings;
        ApplyPresets(presets);
        DlgIniValues values = LoadDialogValues(presets, context_.iniEnvironment);
        if (!settingsDialog_(values) || !values.dataSource)
            return;
        HandOverDialogValues(values, settings);
        confirmedPassword = values.password;
    } else {
        // The presets must be in place before ReadSettingsAndOpenLog copies the settings as its
        // built-in ones: the preset folders are then created if the ini file leaves them
        // unchanged.
        ApplyPresets(settings);
    }
    log.WriteLog("Starting scheduler ", LogLevel::Connection);
    const StartSettings start = ReadSettingsAndOpenLog(
        context_, {{"Processing Ini File", LogLevel::Error}, {"Service logfile opened", LogLevel::Connection}});
    if (start.refused)
        return;
    // The preset password is the dialog's, else the ini file's "Debug Pass=";
    // a password of the file's own wins over it.
    if (!start.passwordGiven)
        settings.password = confirmedPassword.value_or(settings.debugPassword);
    StartMainThread(context_, mainThread_);
}

bool InteractiveScheduler::ShutdownInteractive()
{
    RunState& run = context_.runState;
    SchedulerLog& log = context_.log;
    if (run.shutdown)
        return true;
    log.WriteLog("Terminate called. Shutting down debug mode scheduler", LogLevel::Error);
    // The result is not needed: after a cancelled dialog there is no main thread, yet the flag
    // below must still be set for the next call to close the application.
    StopMainThread(context_, mainThread_);
    run.shutdown = false;
    log.WriteLog("Closing the log file", LogLevel::Error);
    log.CloseLogFile();
    log.WriteLog("Threads shut down. Shutdown complete.", LogLevel::Error);
    run.shutdown = true;
    return false;
}
