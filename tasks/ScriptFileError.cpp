#include "tasks/ScriptFileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/OwnFile.h"

ScriptFileError CreateFailure(const std::string& path, const std::string& reason)
{
    return ScriptFileError("An attempt to create the file " + path + " has failed: " + reason.substr(0, 255));
}

namespace {

int CreatedDescriptor(const std::string& path, mode_t mode)
{
    const platform::CreatedFile created = platform::CreateOwnFile(path, mode);
    if (created.descriptor < 0)
        throw CreateFailure(path, created.reason);
    return created.descriptor;
}

}  // namespace

ScriptFile::ScriptFile(const std::string& path, mode_t mode)
    : std::ostream(nullptr), buffer_(CreatedDescriptor(path, mode), std::ios::out | std::ios::binary)
{
    rdbuf(&buffer_);
}

void ScriptFile::Close()
{
    if (buffer_.close() == nullptr)
        setstate(std::ios::failbit);
}

void CheckScriptFile(ScriptFile& file, const std::string& path, bool close)
{
    if (close)
        file.Close();
    if (file)
        return;
    const int error = errno;
    file.Close();
    std::remove(path.c_str());
    throw ScriptFileError("Writing the file " + path +
                          " has failed: " + (error != 0 ? std::strerror(error) : "the system gave no reason"));
}
