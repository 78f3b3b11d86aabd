#include "platform/OwnFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

CreatedFile Failed(int error, std::string reason)
{
    return CreatedFile {.descriptor = -1, .error = error, .reason = std::move(reason)};
}

CreatedFile FailedWithErrno(int error)
{
    return Failed(error, std::strerror(error));
}

std::string ForeignOwner(const struct stat& status)
{
    return "it is there already and belongs to another user (uid " + std::to_string(status.st_uid) + ")";
}

// What the path is when it is no regular file, as a reason.
std::string KindReason(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "it is a FIFO";
    if (S_ISSOCK(mode))
        return "it is a socket";
    if (S_ISDIR(mode))
        return "it is a directory";
    if (S_ISCHR(mode))
        return "it is a character device";
    if (S_ISBLK(mode))
        return "it is a block device";
    return "it is not a regular file";
}

CreatedFile NotRegular(mode_t mode)
{
    return Failed(S_ISDIR(mode) ? EISDIR : ENXIO, KindReason(mode));
}

// Whether the open takes what the path holds: a regular file, and for the
// log also a character device (which only root can make, such as
// /dev/null).
bool TakesKind(mode_t mode, bool ownForAppend)
{
    return S_ISREG(mode) || (ownForAppend && S_ISCHR(mode));
}

// A failed open. Whatever the error, a path that holds what the open never
// takes (a FIFO, a socket, a directory, a device to read) names that: no
// wait makes it a file. The log's open follows no link.
CreatedFile FailedOpen(const std::string& path, int error, bool ownForAppend)
{
    if (error == ELOOP && ownForAppend)
        return Failed(ELOOP, "it is a symbolic link");
    struct stat status { };
    if ((ownForAppend ? lstat(path.c_str(), &status) : stat(path.c_str(), &status)) == 0 &&
        !TakesKind(status.st_mode, ownForAppend))
        return NotRegular(status.st_mode);
    return FailedWithErrno(error);
}

// The opened descriptor, once fstat shows a file that may be used;
// otherwise it is closed and refused. The log's file must be the
// scheduler's own (or root's) and may be a device; it blocks again, as a
// log's writes should. A file opened to read stays without waits: a regular
// file that would make a read wait (/proc/kmsg waits for the kernel's next
// message, without end) fails that read with EAGAIN instead.
CreatedFile Accepted(int descriptor, bool ownForAppend)
{
    struct stat status { };
    CreatedFile refused;
    if (fstat(descriptor, &status) != 0)
        refused = FailedWithErrno(errno);
    else if (ownForAppend && status.st_uid != geteuid() && status.st_uid != 0)
        refused = Failed(EPERM, ForeignOwner(status));
    else if (!TakesKind(status.st_mode, ownForAppend))
        refused = NotRegular(status.st_mode);
    else if (ownForAppend && fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0)
        refused = FailedWithErrno(errno);
    else
        return CreatedFile {.descriptor = descriptor, .error = 0, .reason = {}};
    close(descriptor);
    return refused;
}

// Sets the exact mode on the new descriptor; closes it when that fails.
CreatedFile WithMode(int descriptor, mode_t mode)
{
    if (fchmod(descriptor, mode) != 0) {
        const int error = errno;
        close(descriptor);
        return FailedWithErrno(error);
    }
    return CreatedFile {.descriptor = descriptor, .error = 0, .reason = {}};
}

}  // namespace

CreatedFile CreateOwnFile(const std::string& path, mode_t mode)
{
    constexpr int Flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    // Threads of one job may replace a shared file at the same moment: a
    // few rounds let each get a file of its own.
    constexpr int Rounds = 3;
    int descriptor = open(path.c_str(), Flags, mode);
    for (int round = 1; descriptor < 0 && errno == EEXIST && round <= Rounds; ++round) {
        struct stat status { };
        if (lstat(path.c_str(), &status) == 0) {
            if (status.st_uid != geteuid())
                return Failed(EEXIST, ForeignOwner(status));
            if (S_ISDIR(status.st_mode))
                return Failed(EISDIR, std::strerror(EISDIR));
            // Unlinking a link removes the link, never what it names.
            if (unlink(path.c_str()) != 0 && errno != ENOENT)
                return FailedWithErrno(errno);
        }
        // Whoever takes the name between the removal and here makes this
        // fail again: the name is never shared.
        descriptor = open(path.c_str(), Flags, mode);
    }
    if (descriptor < 0)
        return FailedWithErrno(errno);
    return WithMode(descriptor, mode);
}

CreatedFile OpenOwnFileForAppend(const std::string& path, mode_t mode)
{
    // Without waiting: a FIFO would hold the open until it had a reader.
    constexpr int Flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int descriptor = open(path.c_str(), Flags);
    if (descriptor < 0 && errno == ENOENT) {
        descriptor = open(path.c_str(), (Flags & ~O_NONBLOCK) | O_CREAT | O_EXCL, mode);
        if (descriptor >= 0)
            return WithMode(descriptor, mode);
        // Made by another at this moment: open what is there now.
        if (errno == EEXIST)
            descriptor = open(path.c_str(), Flags);
    }
    if (descriptor < 0)
        return FailedOpen(path, errno, true);
    return Accepted(descriptor, true);
}

std::FILE* OpenExistingFile(const std::string& path, const char* mode, std::string* reason)
{
    const int access = std::strchr(mode, '+') != nullptr ? O_RDWR : O_RDONLY;
    const int descriptor = open(path.c_str(), access | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const CreatedFile opened = descriptor < 0 ? FailedOpen(path, errno, false) : Accepted(descriptor, false);
    std::FILE* file = opened.descriptor < 0 ? nullptr : fdopen(opened.descriptor, mode);
    if (file != nullptr)
        return file;
    const int error = opened.descriptor < 0 ? opened.error : errno;
    if (opened.descriptor >= 0)
        close(opened.descriptor);
    if (reason != nullptr)
        *reason = opened.descriptor < 0 ? opened.reason : std::strerror(error);
    errno = error;
    return nullptr;
}

std::string OpenFailureReason(const std::string& path, int error)
{
    return FailedOpen(path, error, false).reason;
}

bool OpenErrorMayPass(int error)
{
    switch (error) {
    case EWOULDBLOCK:
    case EBUSY:
    case EACCES:
    case ETXTBSY:
    case EINTR:
    case EMFILE:
    case ENFILE:
    case ENOMEM: return true;
    default: return false;
    }
}

std::string UnsafeFolderReason(const std::string& folder)
{
    struct stat status { };
    if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::string();
    if (status.st_uid != geteuid() && status.st_uid != 0)
        return "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (status.st_mode & S_ISVTX) == 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        return std::string("other users may write to it (mode ") + mode + ") and it has no sticky bit";
    }
    return std::string();
}

std::string CreatePrivateFolder(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return "Cannot create the folder " + part + ": " + std::strerror(errno);
        if (slash == std::string::npos)
            return std::string();
    }
}

}  // namespace platform
