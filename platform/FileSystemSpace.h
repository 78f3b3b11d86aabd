#pragma once
// Whether the file system that holds a file has room left for this process.

#include <string>

namespace platform {

// True when the file system holding the path has no block left that this
// process may write (root may also write the blocks kept back for it).
// False when that cannot be told.
bool FileSystemFull(const std::string& path);

}  // namespace platform
