/*
 * Opens a file of settings, records its status and reads it in blocks up to a size limit. Every
 * failure after the opening goes through one helper that drops the partial content, so a caller
 * sees either the whole file or an error.
 */
#include "platform/SettingsFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/OwnFile.h"

namespace platform {
namespace {

void Refuse(SettingsFile& file, int error, std::string reason)
{
    file.content.clear();
    file.error = error;
    file.reason = std::move(reason);
}

}  // namespace

void ReadSettingsFrom(int descriptor, SettingsFile& file)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got == 0)
            return;
        // Checked before appending, so the content never passes the limit: exactly 1048576 bytes
        // are accepted, one more is refused.
        if (got > 0 && file.content.size() + static_cast<std::size_t>(got) > SettingsFileLimit)
            return Refuse(file, EFBIG,
                          "it holds more than " + std::to_string(SettingsFileLimit) +
                              " bytes, which no file of settings does");
        // An interrupted read (EINTR) matches no branch here, so the loop simply reads again.
        if (got > 0)
            file.content.append(buffer, static_cast<std::size_t>(got));
        else if (errno == EAGAIN)
            return Refuse(file, EAGAIN, "it cannot be read without waiting, as a file of settings always can");
        else if (errno != EINTR)
            return Refuse(file, errno, std::strerror(errno));
    }
}

SettingsFile ReadSettingsFile(const std::string& path)
{
    SettingsFile file;
    std::FILE* stream = OpenExistingFile(path, "r", &file.reason);
    if (stream == nullptr) {
        file.error = errno;
        return file;
    }
    file.opened = true;
    const int descriptor = fileno(stream);
    if (fstat(descriptor, &file.status) != 0)
        Refuse(file, errno, std::strerror(errno));
    else
        ReadSettingsFrom(descriptor, file);
    // Closes the descriptor too, which belongs to the stream.
    std::fclose(stream);
    return file;
}

}  // namespace platform
