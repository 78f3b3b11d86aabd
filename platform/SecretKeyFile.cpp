#include "platform/SecretKeyFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/SettingsFile.h"

namespace platform {
namespace {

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
    // Read as every file of settings: what is no plain file of settings at
    // the name (a FIFO, /proc/kmsg) is refused, not waited on.
    const SettingsFile read = ReadSettingsFile(path);
    if (!read.opened) {
        file.error = "Cannot open key file " + path + ": " + read.reason;
    } else if (read.status.st_uid != geteuid()) {
        // Its owner could put keys of their own in it.
        file.error = "Key file " + path + " belongs to another user (uid " + std::to_string(read.status.st_uid) +
            "); it must belong to the scheduler's user";
    } else if ((read.status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        file.error =
            "Key file " + path + " is open to other users; it must be readable by its owner only (mode 0600 or 0400)";
    } else if (read.error != 0) {
        file.error = "Cannot read key file " + path + ": " + read.reason;
    } else {
        ParseLines(read.content, file);
    }
    return file;
}

}  // namespace platform
