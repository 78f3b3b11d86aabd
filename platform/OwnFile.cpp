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
    constexpr int Flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC;
    int descriptor = open(path.c_str(), Flags);
    if (descriptor < 0 && errno == ENOENT) {
        descriptor = open(path.c_str(), Flags | O_CREAT | O_EXCL, mode);
        if (descriptor >= 0)
            return WithMode(descriptor, mode);
        // Made by another at this moment: open what is there now.
        if (errno == EEXIST)
            descriptor = open(path.c_str(), Flags);
    }
    if (descriptor < 0)
        return errno == ELOOP ? Failed(ELOOP, "it is a symbolic link") : FailedWithErrno(errno);
    struct stat status { };
    CreatedFile refused;
    if (fstat(descriptor, &status) != 0)
        refused = FailedWithErrno(errno);
    else if (status.st_uid != geteuid() && status.st_uid != 0)
        refused = Failed(EPERM, ForeignOwner(status));
    else
        return CreatedFile {.descriptor = descriptor, .error = 0, .reason = {}};
    close(descriptor);
    return refused;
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
