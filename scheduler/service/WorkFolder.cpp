/*
 * Picks a folder by trying three sources in order: a private folder it creates under the state
 * folder, the current directory, and the path of the program.
 */
#include "scheduler/service/WorkFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/OwnFile.h"
#include "scheduler/process/SchedulerSettings.h"

namespace {

std::string TrimBlanks(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string FixWorkFolder(const std::string& stateFolder, const std::string& currentDirectory,
                          const std::string& programPath)
{
    if (!stateFolder.empty()) {
        std::filesystem::path folder = std::filesystem::path(stateFolder) / MakerFolderName / "Work";
        std::error_code error;
        // An empty result from the creation means success; the error_code overload makes a failed
        // check fall through to the next choice instead of throwing.
        if (platform::CreatePrivateFolder(folder.string()).empty() && std::filesystem::is_directory(folder, error))
            return folder.string();
    }
    std::string current = TrimBlanks(currentDirectory);
    if (!current.empty())
        return current;
    size_t slash = programPath.rfind('/');
    // The slash is kept: "/opt/a/prog" gives "/opt/a/", and a path without a slash gives an empty
    // string.
    return slash == std::string::npos ? std::string() : programPath.substr(0, slash + 1);
}
