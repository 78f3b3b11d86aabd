#include "tasks/ScriptFileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

ScriptFileError CreateFailure(const std::string& path, const std::string& reason)
{
    return ScriptFileError("An attempt to create the file " + path + " has failed: " + reason.substr(0, 255));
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
