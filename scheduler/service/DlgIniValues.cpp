/*
 * Carries settings between the settings record, the dialog and the ini file. Loading reads the
 * file over a copy of the presets; after editing, the values are checked, saved and handed over by
 * separate functions. Saving and handing over do not repeat the checks, so CheckDialogValues has
 * to come first. The check and the save build their ini entries from the same table, so the text
 * tested is the text written.
 */
#include "scheduler/service/DlgIniValues.h"

#include <cctype>
#include <charconv>

#include "common/DsnArchitecture.h"
#include "common/Format.h"
#include "scheduler/process/IniFileReader.h"
#include "scheduler/process/SchedulerLog.h"

namespace {

namespace C = DlgIniControl;
namespace L = SettingLimits;

// Drops each report, so that filling the dialog leaves no entry in the system's event log.
class SilentEventLog : public EventLog {
public:
    void Report(const std::string&, EventType, int, const std::vector<std::string>&) override { }
};

// The value is a reference into the DlgIniValues the table was built from, so a table must not
// outlive those values.
struct TextField {
    int controlId;
    const char* label;
    const std::string& value;
    size_t capacity;
};

std::vector<TextField> TextFields(const DlgIniValues& v)
{
    // Stands in for the name of a missing data source. It is static because the returned rows
    // refer to it; a local or temporary string would leave them dangling.
    static const std::string noName;
    return {
        {C::UniqueIdentifier, "Unique Identifier", v.uniqueIdentifier, L::ShortText},
        {C::SchedulerName, "Scheduler Name", v.schedulerName, L::ShortText},
        {C::DisplayName, "Service Display Name", v.displayName, L::ShortText},
        {C::ServiceLogin, "Service logged on under User", v.serviceLogin, L::LongText},
        {C::WorkDirectory, "Work Directory", v.workDirectory, L::LongText},
        {C::LogFile, "Log File", v.logFile, L::LongText},
        {C::TnsService, "TNS Service", v.tnsService, L::ShortText},
        {C::DataSourcePicker, "ODBC Connection", v.dataSource ? v.dataSource->name : noName, L::LongText},
        {C::User, "Database User id", v.user, L::ShortText},
        {C::Password, "Database Password", v.password, L::ShortText},
        {C::MetaData, "MetaData", v.metaData, L::MetadataDatabase},
        {C::HostName, "Hostname", v.hostName, L::ShortText},
        {C::IpService, "iIP Service", v.ipService, L::ShortText},
    };
}

// Unlike TextField this owns its text, since some entries are converted from numbers or chosen
// here; the id and label serve the refusal message.
struct EntryField {
    int controlId;
    const char* label;
    IniEntry entry;
};

std::vector<EntryField> EntryFields(const DlgIniValues& v)
{
    // Also compared with the TNS service below: when both are "qxl", the TNS entry is written
    // empty.
    const std::string dataSource = v.dataSource ? v.dataSource->name : std::string();
    const int32_t architecture = v.dataSource ? v.dataSource->architecture : 0;
    const auto S = IniSection::Service;
    return {
        {C::UniqueIdentifier, "Unique Identifier", {S, "Name=", v.uniqueIdentifier}},
        {C::SchedulerName, "Scheduler Name", {S, "Scheduler Name=", v.schedulerName}},
        {C::DisplayName, "Service Display Name", {S, "Display=", v.displayName}},
        {C::ServiceLogin, "Service logged on under User", {S, "Service Login=", v.serviceLogin}},
        {C::WorkDirectory, "Work Directory", {S, "Work Directory=", v.workDirectory}},
        {C::LogFile, "Log File", {S, "Logfile=", v.logFile}},
        {C::PollInterval, "Poll Interval", {S, "Refresh Interval=", std::to_string(v.pollInterval)}},
        {C::LogLevel, "Log Level", {S, "Log Level=", std::to_string(v.logLevel)}},
        {C::LoadMethod, "Direct Path Load or ODBC", {S, "Load Type=", v.loadMethod == 0 ? "Direct" : "ODBC"}},
        // An empty TNS service is the data source's name.
        {C::TnsService, "TNS Service", {S, "Tns Service=", v.tnsService == dataSource ? "" : v.tnsService}},
        {C::MetaData, "MetaData", {S, "Meta Database=", v.metaData}},
        {C::HostName, "Hostname", {S, "Hostname=", v.hostName}},
        {C::IpService, "iIP Service", {S, "IP Service=", v.ipService}},
        {C::DataSourcePicker, "ODBC Connection", {IniSection::Odbc, "ODBC=", dataSource}},
        {C::DataSourcePicker,
         "ODBC Connection",
         {IniSection::Odbc, "DSN Architecture=", ArchitectureToString(architecture)}},
        {C::User, "Database User id", {IniSection::Odbc, "User=", v.user}},
    };
}

}  // namespace

DlgIniValues DialogValuesOf(const SchedulerSettings& s)
{
    DlgIniValues v;
    v.uniqueIdentifier = s.serviceName;
    v.schedulerName = s.schedulerName;
    v.displayName = s.displayName;
    v.serviceLogin = s.serviceLogin;
    v.workDirectory = s.workDirectory;
    v.logFile = s.logFile;
    v.tnsService = s.tnsService;
    v.user = s.user;
    v.password = s.debugPassword;
    v.metaData = s.metadataDatabase;
    v.hostName = s.hostName;
    v.ipService = s.ipService;
    v.pollInterval = s.refreshInterval;
    v.logLevel = s.logLevel;
    // The index runs opposite to the flag: directPathLoad 1 shows index 0, and 0 shows index 1.
    // HandOverDialogValues turns it back.
    v.loadMethod = s.directPathLoad ? 0 : 1;
    // Set even when the name is empty; the middle member has no counterpart in the settings record
    // and stays empty.
    v.dataSource = OdbcDsnInfo {s.dataSource, "", s.dsnArchitecture};
    return v;
}

DlgIniValues LoadDialogValues(const SchedulerSettings& presets, const IniFileEnvironment& environment)
{
    // The reader writes into the record it is given, so it gets a copy and the presets stay
    // unchanged. The log and the reader refer to these locals, which are therefore declared before
    // them.
    SchedulerSettings shown = presets;
    RunState runState;
    SilentEventLog events;
    SchedulerLog silent(shown, runState, events);
    // An echo that discards its text takes the log out of service mode, so its reports go here
    // instead of to the event log.
    silent.SetEcho([](const std::string&) {});
    IniFileReader reader(shown, silent, environment);
    // The second call is made only when the first answers false. Its own answer is not used: the
    // dialog then opens with whatever the copy holds.
    if (!reader.ReadIniFile(1))
        reader.ReadIniFile(2);
    return DialogValuesOf(shown);
}

std::string NumberFieldRefusal(const std::string& text, int32_t min, int32_t max, int32_t& value)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // from_chars takes a minus sign but neither blanks nor a plus, so these are skipped first: "
    // +30 " is read as 30.
    if (begin < end && text[begin] == '+')
        ++begin;
    int32_t number = 0;
    auto [stop, error] = std::from_chars(text.data() + begin, text.data() + end, number);
    // The whole text must be used up: "12a" stops at the "a" and is refused. A number too large
    // for 32 bits also ends here, not at the range check.
    if (begin == end || error != std::errc() || stop != text.data() + end)
        return "Please enter an integer.";
    if (number < min || number > max)
        return Format("Please enter an integer between %d and %d.", min, max);
    // Stored only on success; after a refusal the caller's value is as it was.
    value = number;
    return std::string();
}

// Answers the first problem found, with the control it belongs to: the identifier, then the
// lengths, then the ini entries.
std::optional<DlgIniRefusal> CheckDialogValues(const DlgIniValues& values)
{
    const std::string& name = values.uniqueIdentifier;
    if (name.empty() || name.find('/') != std::string::npos)
        return DlgIniRefusal {C::UniqueIdentifier,
                              "The Unique Identifier names the ini file: it must not be empty or hold \"/\"."};
    for (const TextField& field : TextFields(values)) {
        // Sizes are in bytes and the limit itself is allowed: with a limit of 63, 63 bytes pass
        // and 64 are refused.
        if (field.value.size() > field.capacity)
            return DlgIniRefusal {field.controlId,
                                  Format("The %s is longer than %zu characters.", field.label, field.capacity)};
    }
    for (const EntryField& field : EntryFields(values)) {
        if (!IniValueReadsBack(field.entry))
            return DlgIniRefusal {field.controlId,
                                  Format("The %s cannot be kept in the ini file as it is: it holds a line break "
                                         "or the text of another setting's key.",
                                         field.label)};
    }
    return std::nullopt;
}

std::vector<IniEntry> DialogIniEntries(const DlgIniValues& values)
{
    std::vector<IniEntry> entries;
    // The table is a temporary that lives until the loop ends, so its entries can be moved out.
    for (EntryField& field : EntryFields(values))
        entries.push_back(std::move(field.entry));
    return entries;
}

std::string SaveDialogValues(const DlgIniValues& values, const IniFileEnvironment& environment)
{
    std::optional<std::string> path = IniFileToWrite(values.uniqueIdentifier, environment);
    if (!path)
        return "There is no place for the ini file of " + values.uniqueIdentifier + ".";
    std::string error = WriteIniEntries(*path, DialogIniEntries(values));
    // An empty text means success and is passed on as it is; only a real error gets the
    // introduction.
    return error.empty() ? error : "The settings could not be written to the ini file. " + error;
}

// Threads read the settings record without a lock, so this has to run before they start.
void HandOverDialogValues(const DlgIniValues& v, SchedulerSettings& s)
{
    s.serviceName = v.uniqueIdentifier;
    s.displayName = v.displayName;
    s.logFile = v.logFile;
    s.schedulerName = v.schedulerName;
    s.serviceLogin = v.serviceLogin;
    s.workDirectory = v.workDirectory;
    // Without a chosen data source the record keeps its earlier name and architecture.
    if (v.dataSource) {
        s.dataSource = v.dataSource->name;
        s.dsnArchitecture = v.dataSource->architecture;
    }
    s.user = v.user;
    // The dialog's password was preset from debugPassword; the confirmed one goes into password,
    // and debugPassword stays unchanged.
    s.password = v.password;
    s.metadataDatabase = v.metaData;
    // Kept in step with the database name: "META" gives "META.", while an empty name gives no lone
    // dot.
    s.metadataQualifier = v.metaData.empty() ? std::string() : v.metaData + ".";
    s.tnsService = v.tnsService;
    s.ipService = v.ipService;
    s.hostName = v.hostName;
    s.logLevel = v.logLevel;
    s.refreshInterval = v.pollInterval;
    s.directPathLoad = v.loadMethod == 0 ? 1 : 0;
}
