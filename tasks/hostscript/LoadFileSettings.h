#pragma once
// The file settings of a load table that a file load works with (its data
// file, its trigger file, how long to wait for them and where they go after
// the load) as the repository holds them, and the paths made from them.

#include <cstdint>
#include <string>

#include "repository/LoadTableReads.h"

struct LoadFileSettings : LoadFileSettingsRow {
    // Made from the repository's fields once their parameters are replaced.
    std::string dataFilePath;
    std::string triggerFilePath;
    // The trigger file when there is one, else the data file.
    std::string waitTarget;
    // The name of the first file that matched the data file's name.
    std::string dataFileNameFound;
};

// The directory and the name as one path: the name alone when the directory
// is empty, else the directory ended by "/" (a directory already ending in
// "/" or "\" keeps its end) followed by the name.
std::string JoinDirectoryAndName(const std::string& directory, const std::string& name);

// The data file path, the trigger file path and the wait target of the
// settings (empty paths where the names are empty).
void MakeLoadFilePaths(LoadFileSettings& settings);

// The task status that a wait action gives a missing file.
std::int32_t WaitActionStatus(const std::string& waitAction);
