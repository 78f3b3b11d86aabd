#include "tasks/ScriptFileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/OwnFile.h"

ScriptFileError CreateFailure(const std::string& path, const std::string& reason)
{
    return ScriptFileError("An attempt to create the file " + path + " has failed: " + reason.substr(0, 255));
}

std::ofstream CreateScriptFile(const std::string& path, mode_t mode)
{
    const platform::CreatedFile created = platform::CreateOwnFile(path, mode);
    if (created.descriptor < 0)
        throw CreateFailure(path, created.reason);
    close(created.descriptor);
    // The name stays the scheduler's file: the work folder is private or
    // sticky (checked at start), so no other user can replace it meanwhile.
    std::ofstream file(path, std::ios::binary);
    if (!file)
        throw CreateFailure(path, std::strerror(errno));
    return file;
}

void CheckScriptFile(std::ofstream& file, const std::string& path, bool close)
{
    if (close)
        file.close();
    if (file)
        return;
    const int error = errno;
    file.close();
    std::remove(path.c_str());
    throw ScriptFileError("Writing the file " + path +
                          " has failed: " + (error != 0 ? std::strerror(error) : "the system gave no reason"));
}
