#include "scheduler/mainthread/MainThreadStart.h"

#include <algorithm>
#include <chrono>

#include "common/Format.h"
#include "platform/ProgramFile.h"
#include "repository/PasswordDescrambling.h"
#include "scheduler/mainthread/ConfigurationDump.h"
#include "scheduler/mainthread/DriveListing.h"

void PrepareMainThread(SchedulerSettings& settings, SchedulerLog& log)
{
    std::string programPath = platform::ProgramPath().value_or(std::string());
    log.WriteLog("Starting main thread", LogLevel::Error);
    log.WriteLog(Format("Service program %s\n", programPath.c_str()), LogLevel::Trace);
    settings.programDirectory = programPath.substr(0, programPath.rfind('/') + 1);
    if (std::optional<std::string> hostName = platform::ComputerName())
        settings.hostName = *hostName;
    LogConfiguration(settings, log);
    LogDiskDrives(log);
    // Connections whose passwords the repository stores scrambled need this
    // key; without it they fail one by one, each error naming why the key
    // is missing. Most installations store none, so a missing key file says
    // nothing here.
    LoadConnectionPasswordKey(settings.keyFile);
}

void IdleUntilShutdown(const SchedulerSettings& settings, const RunState& runState, SchedulerLog& log)
{
    const std::chrono::seconds interval(std::max(settings.refreshInterval, 1));
    while (!runState.shutdown)
        runState.wakeEvent.WaitFor(interval);
    log.WriteLog("Logging the shutdown in meta data and closing connection", LogLevel::Error);
}
