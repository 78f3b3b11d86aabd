#pragma once
// Moving a file to a new name without ever replacing a file that already
// has that name, also when another process creates it at the same moment.

#include <string>

namespace platform {

// Renames the file; 0 on success, else the errno value (EEXIST when the
// target name is taken). Where the file system cannot refuse a replacing
// rename, a hard link to the new name followed by the removal of the old
// one does the same.
int MoveFileNoReplace(const std::string& from, const std::string& to);

}  // namespace platform
