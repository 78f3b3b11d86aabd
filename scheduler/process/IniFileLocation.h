#pragma once
// Where the ini file of a service is looked for: beside the program under
// the service's name (kind 1), in the machine's common settings folder
// (kind 2), or as the program's own name with ".ini" (kind 3).

#include <optional>
#include <string>

struct IniFileEnvironment {
    // Full path of the running program; nothing when the system could not
    // tell, with the system error in programPathError.
    std::optional<std::string> programPath;
    int programPathError = 0;
    // The machine's common application-data folder.
    std::string commonDataFolder = "/etc";
};

// The environment of the running process.
IniFileEnvironment ProcessIniFileEnvironment();

// The path for the lookup kind; nothing when the kind is unknown or the
// program's path is needed but unknown.
std::optional<std::string> IniFilePath(int kind, const std::string& serviceName, const IniFileEnvironment& environment);
