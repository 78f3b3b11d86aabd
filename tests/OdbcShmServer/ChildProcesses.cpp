/*
 * Finds bridge servers and counts threads by reading /proc, so it works for processes that are not
 * children of the caller. Processes may end during the scan; one whose stat cannot be read is
 * skipped.
 */
#include "tests/OdbcShmServer/ChildProcesses.h"

#include <dirent.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Quorix::BridgeTest {

namespace {

// Fields of /proc/<pid>/stat: name, state, parent.
bool ReadStat(pid_t process, std::string& name, char& state, pid_t& parent)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(file, line))
        return false;
    const auto open = line.find('(');
    // The name may itself contain parentheses, so it ends at the last one.
    const auto close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return false;
    name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    rest >> state >> parent;
    return true;
}

}  // namespace

std::vector<pid_t> BridgeServersOf(pid_t parent)
{
    std::vector<pid_t> servers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string command;
        char state = 0;
        pid_t parentOf = 0;
        const pid_t pid = std::stoi(name);
        // Linux keeps 15 characters of a process name, exactly the length of this one. Zombies
        // still have an entry but no longer serve.
        if (ReadStat(pid, command, state, parentOf) && parentOf == parent && state != 'Z' &&
            command.rfind("QxOdbcShmServer", 0) == 0)
            servers.push_back(pid);
    }
    return servers;
}

int ThreadCount(pid_t process)
{
    int count = 0;
    std::error_code error;
    // The error code keeps a vanished process from throwing.
    for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/task", error);
         !error && it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

}  // namespace Quorix::BridgeTest
