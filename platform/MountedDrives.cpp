#include "platform/MountedDrives.h"

#include <cstdio>
#include <mntent.h>
#include <set>

namespace platform {

DriveKind DriveKindOf(const std::string& type, const std::string& source)
{
    static const std::set<std::string> remote = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "ceph"};
    static const std::set<std::string> optical = {"iso9660", "udf"};
    static const std::set<std::string> memory = {"tmpfs", "ramfs"};
    if (remote.count(type))
        return DriveKind::Remote;
    if (optical.count(type))
        return DriveKind::CdRom;
    if (memory.count(type))
        return DriveKind::RamDisk;
    if (source.rfind("/dev/", 0) == 0)
        return DriveKind::Fixed;
    return DriveKind::Other;
}

std::vector<MountedDrive> ListMountedDrives()
{
    std::vector<MountedDrive> drives;
    FILE* table = setmntent("/proc/self/mounts", "r");
    if (!table)
        return drives;
    mntent entry {};
    char buffer[4096];
    while (getmntent_r(table, &entry, buffer, sizeof buffer))
        drives.push_back({entry.mnt_dir, DriveKindOf(entry.mnt_type, entry.mnt_fsname)});
    endmntent(table);
    return drives;
}

}  // namespace platform
