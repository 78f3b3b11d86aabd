#include "OdbcShmServer/ServerLifetime.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace Quorix {

bool EndWithClient(int fd)
{
    struct stat status { };
    if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode))
        return false;
    std::thread([fd] {
        pollfd watch {fd, POLLIN, 0};
        // The client never writes: any event is its end.
        while (poll(&watch, 1, -1) < 0 && errno == EINTR) { }
        _exit(0);
    }).detach();
    return true;
}

}  // namespace Quorix
