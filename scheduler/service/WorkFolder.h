#pragma once
// The folder where the export task writes its log: "Quorix/Work" under the
// machine's application-state folder, made (owner only) when missing; when
// that cannot be had, the current directory, else the program's folder.

#include <string>

std::string FixWorkFolder(const std::string& stateFolder, const std::string& currentDirectory,
                          const std::string& programPath);

// The folder where FixWorkFolder looks first on this machine.
inline constexpr const char* MachineStateFolder = "/var/lib";
