#pragma once
// The one process-wide settings record of the scheduler. It starts with the
// built-in defaults, is filled at start-up (interactive presets, then the
// ini file) and completed at the repository connection; afterwards every
// thread reads it without a lock.

#include <cstdint>
#include <string>

struct SchedulerSettings {
    // [Service]
    std::string hostName;
    std::string ipService = "qxlbkg";
    std::string schedulerName = "WIN001";
    std::string serviceLogin = "System Account";
    // Private folders of the package (the service unit makes them); the
    // start makes them, owner only, when they are missing.
    std::string workDirectory = "/var/lib/Quorix/Work/";
    std::string serviceName = "QuorixScheduler";
    std::string localUser = "oracle";
    std::string localPassword;
    std::string displayName = "Quorix Scheduler";
    std::string logFile = "/var/log/Quorix/qxlbkg.log";
    int32_t logLevel = 9;
    int32_t logGenerations = 7;
    int32_t maxJobs = 3;
    int32_t refreshInterval = 30;
    int32_t cleanHour = 0;
    std::string tnsService;
    std::string loadType = "Direct";
    std::string version;
    std::string metadataDatabase;
    // Where the descrambling keys are kept; read only when a stored
    // password needs them.
    std::string keyFile = "/etc/Quorix/Scheduler/QxlSched.keys";
    // The Oracle client library that direct-path loads load at run time.
    std::string oracleClientLibrary = "libclntsh.so";
    // The password that an interactive (-debug) start presets; the ini
    // file's own password wins over it.
    std::string debugPassword;

    // [Odbc]
    std::string dataSource = "qxl";
    int32_t dsnArchitecture = 0;  // 0 = 32-bit through the bridge, 1 = 64-bit native
    std::string user = "oracle";
    std::string password;
    std::string tzoSchema;

    // Derived
    std::string metadataQualifier;  // metadata database + ".", or empty
    int32_t directPathLoad = 1;
    std::string programDirectory;
    bool autoClean = false;
};

// Fixed values of the scheduler.
inline constexpr int32_t StatusIntervalSeconds = 600;
inline constexpr int32_t SchedulerVersionCode = 8006000;
inline constexpr const char* MakerFolderName = "Quorix";
inline constexpr const char* DispatcherServiceName = "Quorix Scheduler";
inline constexpr const char* TeradataJobManagerProgram = "QxlSchedTera.exe";

// Longest text each field holds, in bytes.
namespace SettingLimits {
inline constexpr size_t ShortText = 63;
inline constexpr size_t LongText = 127;
inline constexpr size_t MetadataDatabase = 254;
inline constexpr size_t TzoSchema = 62;
inline constexpr size_t Number = 11;
inline constexpr size_t KeyFile = 4095;
}  // namespace SettingLimits

// The record every thread reads.
SchedulerSettings& ProcessSettings();
