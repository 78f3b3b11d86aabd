#pragma once
// The file settings of a load table that a file load works with (its data
// file, its trigger file, how long to wait for them and where they go after
// the load), the paths made from them, and the repository statements that
// read them and turn a trigger file into repository parameters.

#include <cstdint>
#include <string>

struct LoadFileSettings {
    // Seconds to wait for the file; 0 or less does not wait.
    std::int32_t fileWait = 0;
    // 'S' success, 'W' warning, 'E' error when a file is missing; anything
    // else gives an undetermined outcome.
    std::string waitAction;
    // The names may hold the wildcards * and ?.
    std::string fileName;
    std::string filePath;
    std::string fileRenameName;
    std::string fileRenamePath;
    std::string triggerName;
    std::string triggerPath;
    std::string triggerRenameName;
    std::string triggerRenamePath;
    std::string triggerDelimiter;
    // Trigger values become the repository parameters prefix_0, prefix_1 ...
    std::string triggerPrefix;

    // Made from the fields above once their parameters are replaced.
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
