#pragma once
// The settings dialog of an interactive start without its window: the
// values it shows and returns, where they come from (the interactive
// presets with the ini file's values over them), the checks made on OK,
// the ini file it writes and the hand-over into the settings record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scheduler/process/IniFileLocation.h"
#include "scheduler/process/SchedulerSettings.h"
#include "scheduler/service/IniFileWriter.h"
#include "scheduler/service/dsnpicker/OdbcDsnInfo.h"

// Control ids of the dialog.
namespace DlgIniControl {
inline constexpr int UniqueIdentifier = 106;
inline constexpr int SchedulerName = 107;
inline constexpr int DisplayName = 108;
inline constexpr int ServiceLogin = 109;
inline constexpr int WorkDirectory = 110;
inline constexpr int LogFile = 111;
inline constexpr int PollInterval = 112;
inline constexpr int LogLevel = 113;
inline constexpr int LoadMethod = 114;
inline constexpr int TnsService = 115;
inline constexpr int DataSourcePicker = 116;
inline constexpr int DataSourcePlace = 117;
inline constexpr int User = 118;
inline constexpr int Password = 119;
inline constexpr int MetaData = 120;
inline constexpr int MetaDataLabel = 121;
inline constexpr int HostName = 122;
inline constexpr int IpService = 123;
}  // namespace DlgIniControl

struct DlgIniValues {
    std::string uniqueIdentifier;
    std::string schedulerName;
    std::string displayName;
    std::string serviceLogin;
    std::string workDirectory;
    std::string logFile;
    std::string tnsService;
    std::string user;
    std::string password;
    std::string metaData;
    std::string hostName;
    std::string ipService;
    int32_t pollInterval = 0;
    int32_t logLevel = 0;
    // The load-method box's index: 0 "Direct Path", 1 "ODBC".
    int32_t loadMethod = 0;
    std::optional<OdbcDsnInfo> dataSource;
};

// The limits of the two number fields.
inline constexpr int32_t PollIntervalMax = 3000;
inline constexpr int32_t LogLevelMax = 9;

// What the dialog shows: the settings given (the presets with the ini
// file's values over them) and, as the password, the "Debug Pass=" preset.
DlgIniValues DialogValuesOf(const SchedulerSettings& settings);

// The values the dialog opens with: the presets, then the ini file of the
// preset service name read over them without a word in any log.
DlgIniValues LoadDialogValues(const SchedulerSettings& presets, const IniFileEnvironment& environment);

// The framework's refusal of a number field's text; empty when the text is
// a whole number within the range, which is then stored.
std::string NumberFieldRefusal(const std::string& text, int32_t min, int32_t max, int32_t& value);

struct DlgIniRefusal {
    int controlId;
    std::string message;
};

// Why the values cannot be taken: a text longer than its setting holds, a
// Unique Identifier that cannot name an ini file, a value that the ini file
// would read back otherwise. Nothing when they can.
std::optional<DlgIniRefusal> CheckDialogValues(const DlgIniValues& values);

// The settings the dialog keeps in the ini file; the password is not among
// them.
std::vector<IniEntry> DialogIniEntries(const DlgIniValues& values);

// Writes them into the ini file of the Unique Identifier; an error text,
// empty on success.
std::string SaveDialogValues(const DlgIniValues& values, const IniFileEnvironment& environment);

// Copies the confirmed values into the settings record.
void HandOverDialogValues(const DlgIniValues& values, SchedulerSettings& settings);
