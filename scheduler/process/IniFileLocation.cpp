/*
 * Finds the program's path and builds the ini file path for a lookup kind from it or from the
 * common settings folder. Only text is put together here; whether the file exists is left to the
 * caller.
 */
#include "scheduler/process/IniFileLocation.h"

#include <cerrno>

#include "platform/ProgramFile.h"
#include "scheduler/process/SchedulerSettings.h"

IniFileEnvironment ProcessIniFileEnvironment()
{
    IniFileEnvironment environment;
    environment.programPath = platform::ProgramPath();
    // errno is copied at once, before another library call can overwrite it.
    if (!environment.programPath)
        environment.programPathError = errno;
    return environment;
}

std::optional<std::string> IniFilePath(int kind, const std::string& serviceName, const IniFileEnvironment& environment)
{
    if (kind == 2) {
        std::string folder = environment.commonDataFolder;
        if (folder.empty())
            return std::nullopt;
        if (folder.back() != '/')
            folder += '/';
        return folder + MakerFolderName + "/Scheduler/QxlSched_" + serviceName + ".ini";
    }
    if ((kind != 1 && kind != 3) || !environment.programPath)
        return std::nullopt;
    std::string path = *environment.programPath;
    size_t extension = path.find(".exe");
    if (kind == 3)
        return (extension == std::string::npos ? path : path.substr(0, extension)) + ".ini";
    // Builds installed under a folder marked "OCI" share one ini file above it.
    size_t cut = path.find("OCI");
    if (cut == std::string::npos)
        cut = extension;
    // For service A, "/opt/OCI/sched.exe" gives "/opt/_A.ini" and "/opt/sched.exe" gives
    // "/opt/sched_A.ini"; with neither mark present, cut is npos and the whole path is kept.
    return path.substr(0, cut) + "_" + serviceName + ".ini";
}
