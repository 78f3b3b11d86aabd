/*
 * Replaces a file as a whole: the content goes to a temporary file beside the target, is flushed,
 * and is then renamed over it. Until the rename the target is untouched, and a failure removes the
 * temporary file. The result is an error text, empty on success.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Failure(const std::string& what, const std::string& path, int error)
{
    return what + " " + path + ": " + std::strerror(error);
}

bool WriteAll(int descriptor, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        // write may take less than asked: if 4096 of 10000 bytes go out, the next round starts at
        // 4096 with 5904 left.
        ssize_t written = write(descriptor, content.data() + done, content.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// The file that really gets the content: a link's final target.
std::string ResolvedTarget(const std::string& path, std::string& error)
{
    struct stat status { };
    // A path that does not exist yet is returned as it is, so a new file can be created. A link is
    // followed because the rename would otherwise replace the link itself.
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr) {
        error = Failure("Cannot follow the link", path, errno);
        return std::string();
    }
    return resolved;
}

}  // namespace

std::string ReplaceFileAtomically(const std::string& path, const std::string& content)
{
    std::string error;
    const std::string target = ResolvedTarget(path, error);
    if (!error.empty())
        return error;
    const size_t slash = target.rfind('/');
    // "/a/b" gives "/a" and "b", "/b" gives "/" and "b", and a bare "b" gives "." and "b".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    // The same folder keeps both names on one file system, which rename requires.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    // mkstemp creates the file with mode 0600.
    int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        return Failure("Cannot create a file in", folder, errno);
    // The flush comes before the rename, so that the name does not reach the disk ahead of the
    // content.
    bool written = WriteAll(descriptor, content) && fsync(descriptor) == 0;
    int writeError = errno;
    // close can report a late write error, but an earlier error keeps precedence.
    if (close(descriptor) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        return Failure("Cannot write", temporary, writeError);
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        const int renameError = errno;
        unlink(temporary.c_str());
        return Failure("Cannot replace", target, renameError);
    }
    // The rename itself reaches the disk with the folder.
    int folderDescriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new content is already in place, so a failure from here on is not reported.
    if (folderDescriptor >= 0) {
        fsync(folderDescriptor);
        close(folderDescriptor);
    }
    return std::string();
}

}  // namespace platform
