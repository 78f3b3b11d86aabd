#include "platform/SecretKeyFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/OwnFile.h"

namespace platform {
namespace {

std::string SystemError(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

void ParseLines(const std::string& content, SecretKeyFile& file)
{
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        file.values[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

}  // namespace

SecretKeyFile ReadSecretKeyFile(const std::string& path)
{
    SecretKeyFile file;
    // Opened as every file the scheduler reads: a FIFO planted at the name
    // is refused, not waited on.
    std::string reason;
    std::FILE* stream = OpenExistingFile(path, "r", &reason);
    if (stream == nullptr) {
        file.error = "Cannot open key file " + path + ": " + reason;
        return file;
    }
    const int descriptor = fileno(stream);
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        file.error = SystemError("Cannot examine key file", path, errno);
    } else if (status.st_uid != geteuid()) {
        // Its owner could put keys of their own in it.
        file.error = "Key file " + path + " belongs to another user (uid " + std::to_string(status.st_uid) +
            "); it must belong to the scheduler's user";
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        file.error =
            "Key file " + path + " is open to other users; it must be readable by its owner only (mode 0600 or 0400)";
    } else {
        std::string content;
        char buffer[4096];
        ssize_t got;
        while ((got = read(descriptor, buffer, sizeof buffer)) != 0) {
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                file.error = SystemError("Cannot read key file", path, errno);
                break;
            }
            content.append(buffer, static_cast<size_t>(got));
        }
        if (file.error.empty())
            ParseLines(content, file);
    }
    std::fclose(stream);
    return file;
}

}  // namespace platform
