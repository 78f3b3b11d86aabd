/*
 * Reads a mount table entry by entry, drops what a user would not call a drive, and sorts the rest
 * into kinds by file system type and source. The filters look at the type, the path and what stat
 * finds there; the kind is worked out only for entries that pass them.
 */
#include "platform/MountedDrives.h"

#include <cstdio>
#include <mntent.h>
#include <set>
#include <sys/stat.h>

namespace platform {

namespace {

// File systems through which the kernel shows its own state; no user would
// call one of them a drive.
bool IsPseudoFileSystem(const std::string& type)
{
    static const std::set<std::string> pseudo = {
        "proc",    "sysfs",     "devtmpfs",   "devpts",      "cgroup",   "cgroup2",    "mqueue",
        "debugfs", "tracefs",   "securityfs", "pstore",      "efivarfs", "bpf",        "configfs",
        "fusectl", "hugetlbfs", "autofs",     "binfmt_misc", "nsfs",     "rpc_pipefs", "selinuxfs",
    };
    return pseudo.count(type) > 0;
}

// The trees the kernel and the init system fill at run time.
bool IsUnderSystemTree(const std::string& mountPoint)
{
    for (const char* tree : {"/proc", "/sys", "/dev", "/run"}) {
        const std::string root(tree);
        // The added slash keeps the match to whole path components: "/dev" and "/dev/shm" match,
        // "/device" does not.
        if (mountPoint == root || mountPoint.starts_with(root + "/"))
            return true;
    }
    return false;
}

// A file bind-mounted over another (a container's /etc/hosts ...).
bool IsMountedFile(const std::string& mountPoint)
{
    struct stat status { };
    // When stat fails the answer is false, so a mount point that cannot be examined stays in the
    // list.
    return stat(mountPoint.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

}  // namespace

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
    // Tested after the types, since a disc has a device source too: iso9660 from /dev/sr0 is
    // CdRom, ext4 from /dev/sda1 is Fixed.
    if (source.rfind("/dev/", 0) == 0)
        return DriveKind::Fixed;
    return DriveKind::Other;
}

std::vector<MountedDrive> ListMountedDrives(const std::string& mountTable)
{
    std::vector<MountedDrive> drives;
    FILE* table = setmntent(mountTable.c_str(), "r");
    if (!table)
        return drives;
    std::set<std::string> seen;
    mntent entry {};
    char buffer[4096];
    while (getmntent_r(table, &entry, buffer, sizeof buffer)) {
        const std::string mountPoint = entry.mnt_dir;
        // The insert comes last, so only an entry that passed the other filters claims its mount
        // point. Of two such entries for one path, the first is kept.
        if (IsPseudoFileSystem(entry.mnt_type) || IsUnderSystemTree(mountPoint) || IsMountedFile(mountPoint) ||
            !seen.insert(mountPoint).second)
            continue;
        drives.push_back({mountPoint, DriveKindOf(entry.mnt_type, entry.mnt_fsname)});
    }
    endmntent(table);
    return drives;
}

}  // namespace platform
