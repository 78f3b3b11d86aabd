#pragma once
// The machine's mounted file systems, standing in for its logical drives.

#include <string>
#include <vector>

namespace platform {

enum class DriveKind { Fixed, Remote, CdRom, RamDisk, Other };

struct MountedDrive {
    std::string rootPath;
    DriveKind kind;
};

// In mount order; empty when the mount table cannot be read.
std::vector<MountedDrive> ListMountedDrives();

// The kind of a file system of the given type mounted from the given source.
DriveKind DriveKindOf(const std::string& fileSystemType, const std::string& source);

}  // namespace platform
