#include "platform/FileSystemSpace.h"

#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

bool FileSystemFull(const std::string& path)
{
    struct statvfs space { };
    if (statvfs(path.c_str(), &space) != 0)
        return false;
    // A file system that counts no blocks at all sets no limit.
    return space.f_blocks != 0 && (geteuid() == 0 ? space.f_bfree : space.f_bavail) == 0;
}

}  // namespace platform
