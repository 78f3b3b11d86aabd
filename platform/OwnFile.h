#pragma once
// Files the scheduler writes into or reads from folders that other users
// may share (the work folder, the log folder, watched folders). Each one it
// writes is made new and exclusively, so that a name planted there
// beforehand (a link, or a file another user keeps open) never receives the
// scheduler's bytes. No open here waits: a FIFO planted at a name would
// otherwise hold the open until someone opened its other end; nor does a
// read of a file opened here to be read.

#include <cstdio>
#include <string>
#include <sys/types.h>

namespace platform {

struct CreatedFile {
    int descriptor = -1;  // open for writing, close-on-exec; -1 on failure
    int error = 0;  // errno value of the failure
    std::string reason;  // readable reason of the failure
};

// Creates the file new with exactly the given mode (set on the descriptor,
// not reduced by the umask). A file or link already at the path is removed
// first when it belongs to this process's user (a leftover of an earlier
// run); one of another user's makes the create fail with EEXIST and a
// reason that names its owner. Never follows a link.
CreatedFile CreateOwnFile(const std::string& path, mode_t mode);

// Opens the file for appending, creating it with the mode when missing. A
// link at the path, or a file of another user than this process's or root's
// (root's own, such as /dev/null, are safe), is refused (error ELOOP or
// EPERM, with a reason). So is anything but a regular file or a character
// device (which only root can make, such as /dev/null): a FIFO, a socket, a
// directory or a block device (error ENXIO or EISDIR, the reason naming it).
CreatedFile OpenOwnFileForAppend(const std::string& path, mode_t mode);

// Opens an existing file as fopen does with the mode, which must not create
// the file ("r", "rb", "r+" ...), following links as fopen does. Anything
// but a regular file is refused, whatever the open answered: a FIFO, a
// socket, a device or a directory (errno ENXIO or EISDIR). The file stays
// without waits (O_NONBLOCK): a read that would wait, as on /proc/kmsg,
// fails with EAGAIN. Null on failure, with errno set and, when reason is
// given, the reason there ("it is a FIFO", or the system's text).
std::FILE* OpenExistingFile(const std::string& path, const char* mode, std::string* reason = nullptr);

// Why an open of the path failed with the error, as OpenExistingFile says
// it: what the path is when it is no file ("it is a FIFO"), else the
// system's text of the error.
std::string OpenFailureReason(const std::string& path, int error);

// Whether the error of an open may pass with time, as it does while another
// process holds the file: a lease it holds (EWOULDBLOCK, to an open that
// does not wait), a sharing violation or a lock conflict on a network share
// (EBUSY, EACCES), a program running from the file (ETXTBSY, to an open for
// writing), a signal, or a moment without free descriptors or memory. What
// no wait mends (a link loop, a path through something that is no folder, a
// name too long, what is no file at the name) stays as it is.
bool OpenErrorMayPass(int error);

// Why a folder the scheduler writes into is unsafe for it: another user
// may write there and the sticky bit does not keep them from replacing the
// scheduler's files. Empty when the folder is safe (or missing).
std::string UnsafeFolderReason(const std::string& folder);

// Makes the folder with mode 0700 when it is missing (and its parents,
// with the same mode). Empty on success, else the reason.
std::string CreatePrivateFolder(const std::string& folder);

}  // namespace platform
