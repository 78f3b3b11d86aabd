// The mounted file systems listed as the machine's drives.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/MountedDrives.h"

namespace {

using platform::DriveKind;

TEST(MountedDrives, ListsWhatAUserCallsDrivesOnceEachWithTheirKinds)
{
    char path[] = "/tmp/qx-mounts-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    std::ofstream(path) << "proc /proc proc rw 0 0\n"
                           "sysfs /sys sysfs rw 0 0\n"
                           "devtmpfs /dev devtmpfs rw 0 0\n"
                           "tmpfs /dev/shm tmpfs rw 0 0\n"
                           "/dev/sda1 / ext4 rw 0 0\n"
                           "cgroup /sys/fs/cgroup/cpu cgroup rw 0 0\n"
                           "cgroup2 /mnt/unified cgroup2 rw 0 0\n"
                           "tmpfs /run tmpfs rw 0 0\n"
                           "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                           "/dev/sda2 /home ext4 rw 0 0\n"
                           "server:/export /srv/nightly nfs4 rw 0 0\n"
                           "tmpfs /tmp tmpfs rw 0 0\n"
                           "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                           "/dev/sda2 /home ext4 rw 0 0\n"
                           "binfmt_misc /proc/sys/fs/binfmt_misc binfmt_misc rw 0 0\n";
    const std::vector<platform::MountedDrive> drives = platform::ListMountedDrives(path);
    std::remove(path);

    std::vector<std::string> listed;
    for (const platform::MountedDrive& drive : drives)
        listed.push_back(drive.rootPath);
    EXPECT_EQ(listed, (std::vector<std::string> {"/", "/home", "/srv/nightly", "/tmp", "/media/cdrom"}));
    ASSERT_EQ(drives.size(), 5u);
    EXPECT_EQ(drives[0].kind, DriveKind::Fixed);
    EXPECT_EQ(drives[2].kind, DriveKind::Remote);
    EXPECT_EQ(drives[3].kind, DriveKind::RamDisk);
    EXPECT_EQ(drives[4].kind, DriveKind::CdRom);
}

TEST(MountedDrives, AFileMountedOverAnotherIsNoDrive)
{
    char path[] = "/tmp/qx-mounts-XXXXXX";
    const int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    std::ofstream(path) << "/dev/sda1 / ext4 rw 0 0\n/dev/sda1 " << path << " ext4 rw 0 0\n";
    const std::vector<platform::MountedDrive> drives = platform::ListMountedDrives(path);
    std::remove(path);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].rootPath, "/");
}

TEST(MountedDrives, UnreadableTableListsNothing)
{
    EXPECT_TRUE(platform::ListMountedDrives("/nonexistent/mounts").empty());
}

}  // namespace
