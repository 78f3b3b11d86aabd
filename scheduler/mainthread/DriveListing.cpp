#include "scheduler/mainthread/DriveListing.h"

std::string DriveLine(const platform::MountedDrive& drive)
{
    switch (drive.kind) {
    case platform::DriveKind::Fixed: return drive.rootPath + " (Fixed)";
    case platform::DriveKind::Remote: return drive.rootPath + " (Remote)";
    case platform::DriveKind::CdRom: return drive.rootPath + " (CDROM)";
    case platform::DriveKind::RamDisk: return drive.rootPath + " (RAMDISK)";
    case platform::DriveKind::Other: break;
    }
    return drive.rootPath;
}

void LogDiskDrives(SchedulerLog& log)
{
    log.WriteLog("Listing of available disk drives follows:", LogLevel::Trace);
    for (const platform::MountedDrive& drive : platform::ListMountedDrives())
        log.WriteLog(DriveLine(drive), LogLevel::Trace);
}
