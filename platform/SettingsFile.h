#pragma once
// A file of settings read whole at the start (the ini file, a key file):
// never through a read that waits, and never more of it than such a file
// holds, so that what a link or another user puts at its name (/proc/kmsg,
// which is a regular file that waits for the kernel's next message and
// never ends) cannot hold the start.

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace platform {

// More than any ini or key file holds.
inline constexpr std::size_t SettingsFileLimit = 1024 * 1024;

struct SettingsFile {
    // False when the file could not be opened (error and reason say why).
    bool opened = false;
    // The file as it was when it was opened.
    struct stat status { };
    std::string content;
    // errno value of the failure, 0 when the whole file was read.
    int error = 0;
    // Readable reason of the failure.
    std::string reason;
};

// Opens the file as OpenExistingFile does (OwnFile.h: anything but a
// regular file is refused, and no read waits) and reads it whole. A file
// that would make a read wait is refused (EAGAIN), and so is one that holds
// more than SettingsFileLimit bytes (EFBIG), each with a reason that says
// so.
SettingsFile ReadSettingsFile(const std::string& path);

// Reads the descriptor, opened so that no read waits, from where it stands
// to its end into the file's content, as ReadSettingsFile does. A read that
// fails, even after the first bytes, refuses the file: the content is
// emptied and error and reason say why; nothing read before is taken.
void ReadSettingsFrom(int descriptor, SettingsFile& file);

}  // namespace platform
