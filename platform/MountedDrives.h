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

// The file systems a user would call drives, in mount order, each mount
// point once: not the kernel's own interfaces (/proc, /sys, cgroups, device
// and pseudo file systems) nor single files mounted over others. Empty when
// the mount table cannot be read.
std::vector<MountedDrive> ListMountedDrives(const std::string& mountTable = "/proc/self/mounts");

// The kind of a file system of the given type mounted from the given source.
DriveKind DriveKindOf(const std::string& fileSystemType, const std::string& source);

}  // namespace platform
