#include "tasks/WorkFiles.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "common/Format.h"
#include "common/SqlQuoting.h"
#include "platform/OwnFile.h"

namespace {

std::string CreateFailureReason(int error, const std::string& reason)
{
    switch (error) {
    case EEXIST: return " The file " + reason + ".";
    case EACCES: return " Permission denied.";
    case ENOENT: return " No such file or directory.";
    case ENOSPC: return " No space left on device.";
    default: return Format(" Error number %d", error);
    }
}

}  // namespace

std::FILE* CreateFileWithMessage(const std::string& path, std::string& message, mode_t permissions)
{
    const platform::CreatedFile created = platform::CreateOwnFile(path, permissions);
    std::FILE* file = created.descriptor < 0 ? nullptr : fdopen(created.descriptor, "w");
    if (!file) {
        const int error = created.descriptor < 0 ? created.error : errno;
        if (created.descriptor >= 0)
            close(created.descriptor);
        message = "An attempt to create the windows file " + path + " has failed." +
            CreateFailureReason(error, created.reason);
    }
    return file;
}

void WriteWorkText(std::FILE* file, const std::string& text, int& error)
{
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() && error == 0)
        error = errno;
}

bool CloseWorkFile(std::FILE* file, const std::string& path, int error, std::string& message)
{
    if (std::fclose(file) != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    std::remove(path.c_str());
    message = "Writing the file " + path + " has failed: " + std::strerror(error);
    return false;
}

std::string OpenFailureText(const std::string& path, int error)
{
    return Format("Err:%d %-100s", error, platform::OpenFailureReason(path, error).c_str());
}

std::string QuoteSqlString(const std::string& text)
{
    return EscapeSqlQuotes(text);
}
