/*
 * Turns the text of an ini file into fields of a settings record that the caller owns. ReadIniFile
 * loads the file into memory, walks its lines and hands each section to ParseSection, which looks
 * lines up in a table pairing a key with a length limit and a store function. A bad line is noted
 * as a text for later and does not stop the reading. The derived settings and the password come
 * last, because they combine values of both sections. For the RC4 form the file is read a second
 * time as raw bytes, since a cipher text may contain line ends.
 */
#include "scheduler/process/IniFileReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>

#include "common/DsnArchitecture.h"
#include "common/Format.h"
#include "platform/SecretKeyFile.h"
#include "platform/SettingsFile.h"
#include "scheduler/process/PasswordDescrambler.h"

namespace {

constexpr const char* ServiceSectionHeader = "[Service]";
constexpr const char* OdbcSectionHeader = "[Odbc]";
constexpr int32_t FirstGridPasswordVersion = 4001000;
constexpr int32_t FirstRc4PasswordVersion = 4001001;
// A file of this many bytes or more is not searched for the raw password; the value read as text
// stays.
constexpr size_t RawPasswordReadLimit = 8000;
constexpr size_t RawPasswordMaxLength = 63;

using SettingStore = bool (*)(SchedulerSettings&, const std::string&);

// One row of a key table. The length limit is applied to the raw value before the store runs, and
// a store that returns false must leave its field unchanged, since the line is then reported as
// ignored.
struct IniKey {
    const char* key;
    size_t maxLength;
    SettingStore store;
    // When set, the key counts only at position 0; found further along, it is passed over and the
    // later keys are still tried.
    bool atLineStart = false;
    // Why the store refuses a value; nullptr when only a value too long
    // for its field is refused.
    const char* refusal = nullptr;
};

// Like atoi: leading blanks, an optional sign, then digits; anything else
// gives 0. Out-of-range values stop at the 32-bit limits.
int32_t ParseNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // The value is held at 2147483648, one above INT32_MAX, so that further digits cannot overflow
    // the long long and "-2147483648" still comes out exactly. The final clamp brings a positive
    // 2147483648 down to 2147483647.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT32_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

bool Text(std::string& field, const std::string& value)
{
    field = value;
    return true;
}

bool Number(int32_t& field, const std::string& value)
{
    field = ParseNumber(value);
    return true;
}

bool StoreMaxJobs(SchedulerSettings& settings, const std::string& value)
{
    // Text without digits parses as 0 and is accepted; only a negative number is refused, and the
    // earlier limit then stays.
    const int32_t maxJobs = ParseNumber(value);
    if (maxJobs < 0)
        return false;
    settings.maxJobs = maxJobs;
    return true;
}

// A non-empty work directory always ends with a separator: "\" for a
// Windows-style path, "/" otherwise.
bool StoreWorkDirectory(SchedulerSettings& settings, const std::string& value)
{
    std::string directory = value;
    // A backslash or colon anywhere marks a Windows-style path: "C:\jobs" becomes "C:\jobs\",
    // while "/var/jobs" becomes "/var/jobs/".
    if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
        directory += directory.find_first_of("\\:") != std::string::npos ? '\\' : '/';
    // The length is tested again here because the added separator can push a value that just
    // fitted over the limit.
    if (directory.size() > SettingLimits::LongText)
        return false;
    settings.workDirectory = directory;
    return true;
}

bool StoreMetadataDatabase(SchedulerSettings& settings, const std::string& value)
{
    settings.metadataDatabase = value;
    if (!value.empty())
        settings.metadataQualifier = value + ".";
    return true;
}

bool StoreTzoSchema(SchedulerSettings& settings, const std::string& value)
{
    settings.tzoSchema = value.empty() ? value : value + ".";
    return true;
}

bool StoreDsnArchitecture(SchedulerSettings& settings, const std::string& value)
{
    // A value that cannot be parsed leaves the earlier architecture in place, yet the line still
    // counts as understood.
    if (std::optional<int32_t> architecture = ParseArchitecture(value))
        settings.dsnArchitecture = *architecture;
    return true;
}

using S = SchedulerSettings;
using V = std::string;
namespace L = SettingLimits;

// In the order in which each line is tested; the first key found decides.
const IniKey ServiceKeys[] = {
    {"Hostname=", L::ShortText, [](S& s, const V& v) { return Text(s.hostName, v); }},
    {"IP Service=", L::ShortText, [](S& s, const V& v) { return Text(s.ipService, v); }, true},
    {"Scheduler Name=", L::ShortText, [](S& s, const V& v) { return Text(s.schedulerName, v); }},
    {"Service Login=", L::LongText, [](S& s, const V& v) { return Text(s.serviceLogin, v); }},
    {"Work Directory=", L::LongText, StoreWorkDirectory},
    {"Name=", L::ShortText, [](S& s, const V& v) { return Text(s.serviceName, v); }},
    {"Local User=", L::ShortText, [](S& s, const V& v) { return Text(s.localUser, v); }},
    {"Local Pass=", L::ShortText, [](S& s, const V& v) { return Text(s.localPassword, v); }},
    {"Display=", L::ShortText, [](S& s, const V& v) { return Text(s.displayName, v); }},
    {"Logfile=", L::LongText, [](S& s, const V& v) { return Text(s.logFile, v); }},
    {"Log Level=", L::Number, [](S& s, const V& v) { return Number(s.logLevel, v); }},
    {"Log Generations=", L::Number, [](S& s, const V& v) { return Number(s.logGenerations, v); }},
    {"Max Jobs=", L::Number, StoreMaxJobs, false, "is a negative number of jobs"},
    {"Refresh Interval=", L::Number, [](S& s, const V& v) { return Number(s.refreshInterval, v); }},
    {"Clean Hour=", L::Number, [](S& s, const V& v) { return Number(s.cleanHour, v); }},
    {"Tns Service=", L::ShortText, [](S& s, const V& v) { return Text(s.tnsService, v); }},
    {"Load Type=", L::ShortText, [](S& s, const V& v) { return Text(s.loadType, v); }},
    {"Version=", L::ShortText, [](S& s, const V& v) { return Text(s.version, v); }},
    {"Meta Database=", L::MetadataDatabase, StoreMetadataDatabase},
    {"Key File=", L::KeyFile, [](S& s, const V& v) { return Text(s.keyFile, v); }},
    {"Oracle Client=", L::KeyFile, [](S& s, const V& v) { return Text(s.oracleClientLibrary, v); }},
    {"Debug Pass=", L::ShortText, [](S& s, const V& v) { return Text(s.debugPassword, v); }},
};

// The text stored for "Password=" may still be scrambled; it is not usable until
// DescramblePassword has run.
const IniKey OdbcKeys[] = {
    {"ODBC=", L::LongText, [](S& s, const V& v) { return Text(s.dataSource, v); }},
    {"DSN Architecture=", L::ShortText, StoreDsnArchitecture},
    {"User=", L::ShortText, [](S& s, const V& v) { return Text(s.user, v); }},
    {"Password=", L::ShortText, [](S& s, const V& v) { return Text(s.password, v); }},
    {"Tzo Schema=", L::TzoSchema, StoreTzoSchema},
};

// One line without its line end; false at the end of the file.
bool ReadLine(std::istream& file, std::string& line)
{
    if (!std::getline(file, line))
        return false;
    // Dropping the carriage return lets files with Windows line ends match, and makes their blank
    // lines truly empty, which is what ends a section.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// A line as a report may show it: up to its first "=" when it has one, so
// that no value (a password among them) reaches a log.
std::string ShownLine(const std::string& line)
{
    // "Password=abc" is shown as "Password= (value not shown)". A line without "=" is shown as it
    // is, cut after 60 characters.
    const size_t equals = line.find('=');
    if (equals != std::string::npos)
        return line.substr(0, equals + 1) + " (value not shown)";
    return line.size() > 60 ? line.substr(0, 60) + "..." : line;
}

bool IsComment(const std::string& line)
{
    // A line of blanks and tabs counts as a comment, so it is not reported. It is not empty,
    // though, and so does not end a section.
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == ';' || line[first] == '#';
}

// The key may stand anywhere in the line, so the table order matters: "Scheduler Name=x" also
// contains "Name=" and is told apart only because the longer key is tested first. A new key that
// contains another one must be placed before it.
template <size_t N> const IniKey* MatchKey(const IniKey (&keys)[N], const std::string& line)
{
    for (const IniKey& key : keys) {
        size_t at = line.find(key.key);
        if (at != std::string::npos && (!key.atLineStart || at == 0))
            return &key;
    }
    return nullptr;
}

}  // namespace

// The file's lines with their numbers.
struct IniFileReader::Lines {
    // Borrowed from ReadIniFile. The section parsers get this same object by reference, so each
    // goes on where the last one stopped and the line numbers stay those of the file.
    std::istream& file;
    int number = 0;
    bool Next(std::string& line)
    {
        if (!ReadLine(file, line))
            return false;
        ++number;
        return true;
    }
};

namespace {

// Reads one section up to its first empty line; returns the keys seen.
template <typename LineSource, size_t N>
std::vector<const IniKey*> ParseSection(LineSource& lines, SchedulerSettings& settings, const IniKey (&keys)[N],
                                        std::vector<std::string>& rejectedLines,
                                        const std::function<void(int, const std::string&)>& notUnderstood)
{
    std::vector<const IniKey*> seen;
    std::string line;
    // The empty line that ends the section is consumed here, so the caller goes on with the line
    // after it.
    while (lines.Next(line) && !line.empty()) {
        const IniKey* key = MatchKey(keys, line);
        if (!key) {
            if (!IsComment(line))
                notUnderstood(lines.number, line);
            continue;
        }
        // The value starts after the key's length counted from the line's
        // start: keys are written at the start of their lines.
        std::string value = line.substr(std::char_traits<char>::length(key->key));
        // The limit is inclusive, and a longer value is refused as a whole, never cut. For
        // "Name=abc" the key has 5 characters and the value compared is "abc".
        const bool tooLong = value.size() > key->maxLength;
        if (tooLong || !key->store(settings, value)) {
            // A store's own reason is used only when the length was fine: "Max Jobs=-1" reports a
            // negative number of jobs. A refusal by StoreWorkDirectory has no text of its own and
            // is reported as too long.
            const std::string why = !tooLong && key->refusal ? std::string(key->refusal)
                                                             : Format("is longer than %zu characters", key->maxLength);
            rejectedLines.push_back(Format("Ini value of \"%s\" %s; the line is ignored", key->key, why.c_str()));
            continue;
        }
        // Only stored lines are listed, so a refused "Password=" line does not count as a given
        // password. A repeated key is listed each time, and its last accepted value wins.
        seen.push_back(key);
    }
    return seen;
}

}  // namespace

const char* IniKeyOfLine(IniSection section, const std::string& line)
{
    // Uses the reader's own matching, so the answer cannot drift from what ParseSection does. The
    // returned text is a literal and stays valid for the whole run.
    const IniKey* key = section == IniSection::Service ? MatchKey(ServiceKeys, line) : MatchKey(OdbcKeys, line);
    return key ? key->key : nullptr;
}

// The settings and the log are kept by reference and must outlive the reader. The service name
// must be set before a lookup of kind 1 or 2, whose path contains it.
IniFileReader::IniFileReader(SchedulerSettings& settings, SchedulerLog& log, IniFileEnvironment environment)
    : settings_(settings), log_(log), environment_(std::move(environment))
{
}

bool IniFileReader::ReadIniFile(int kind)
{
    // Only kind 2 can do without the program's path. This exit comes before a path is built, so
    // nothing is added to the paths looked for.
    if (kind != 2 && !environment_.programPath) {
        std::printf("Unable to Parse ini file. Error %d\n", environment_.programPathError);
        return false;
    }
    std::optional<std::string> path = IniFilePath(kind, settings_.serviceName, environment_);
    std::optional<std::istringstream> file;
    if (path) {
        pathsLookedFor_.push_back(*path);
        // A file that is there but cannot be read is said with its reason
        // (a FIFO or /proc/kmsg at the name is refused, not waited on);
        // only a file that is not there goes unmentioned.
        const platform::SettingsFile read = platform::ReadSettingsFile(*path);
        if (read.error == 0) {
            file.emplace(read.content);
        } else if (read.error != ENOENT) {
            ++unreadableFiles_;
            rejectedLines_.push_back(Format("Ini file %s cannot be read: %s", path->c_str(), read.reason.c_str()));
        }
    }
    // Reached for an unknown kind, an absent file and an unreadable one alike; without a path the
    // message ends after its fixed text.
    if (!file) {
        log_.ReportEventError("ini open failed " + path.value_or(std::string()),
                              kind == 1 ? EventType::Information : EventType::Error);
        return false;
    }
    // Set before the parsing because NotUnderstood names the file from it. From here on Found() is
    // true, even if the descrambling fails later.
    filePath_ = *path;
    bool serviceSectionSeen = false;
    Lines lines {*file};
    std::string line;
    while (lines.Next(line)) {
        // A section parser reads to the next empty line, so a header is recognised only outside a
        // section. An "[Odbc]" line that follows the service keys without an empty line between
        // them is reported as a line without a key.
        if (line.find(ServiceSectionHeader) != std::string::npos) {
            serviceSectionSeen = true;
            ParseServiceSection(lines);
        } else if (line.find(OdbcSectionHeader) != std::string::npos) {
            // When the section comes too early only its header is passed over here; its lines then
            // return to this loop and are reported one by one as standing outside.
            if (serviceSectionSeen)
                ParseOdbcSection(lines);
            else
                NotUnderstood(lines.number, line, "comes before the [Service] section and is ignored with its section");
        } else if (!IsComment(line)) {
            NotUnderstood(lines.number, line, "stands outside the [Service] and [Odbc] sections and is ignored");
        }
    }
    // Must wait for the last line: the Tns service falls back to the data source, which comes from
    // the other section, and the descrambling needs the version, the key file and the password.
    CompleteDerivedSettings();
    return DescramblePassword(*path);
}

void IniFileReader::NotUnderstood(int number, const std::string& line, const char* why)
{
    rejectedLines_.push_back(
        Format("Ini file %s, line %d \"%s\" %s", filePath_.c_str(), number, ShownLine(line).c_str(), why));
}

void IniFileReader::ParseServiceSection(Lines& lines)
{
    linesUnderstood_ += static_cast<int>(
        ParseSection(lines, settings_, ServiceKeys, rejectedLines_, [this](int number, const std::string& line) {
            NotUnderstood(number, line, "holds no key of the [Service] section and is ignored");
        }).size());
}

void IniFileReader::ParseOdbcSection(Lines& lines)
{
    const std::vector<const IniKey*> seen =
        ParseSection(lines, settings_, OdbcKeys, rejectedLines_, [this](int number, const std::string& line) {
            NotUnderstood(number, line, "holds no key of the [Odbc] section and is ignored");
        });
    linesUnderstood_ += static_cast<int>(seen.size());
    for (const IniKey* key : seen) {
        if (std::string_view(key->key) == "Password=")
            passwordGiven_ = true;
    }
}

void IniFileReader::CompleteDerivedSettings()
{
    if (settings_.tnsService.empty())
        settings_.tnsService = settings_.dataSource;
    // An absent load type means direct path loading. Otherwise the first four letters decide, in
    // any case: "Odbc driver" becomes "ODBC" and gives 0, while "direct" becomes "DIRE" and gives
    // 1.
    if (settings_.loadType.empty()) {
        settings_.loadType = "Direct";
        settings_.directPathLoad = 1;
    } else {
        settings_.loadType.resize(std::min<size_t>(settings_.loadType.size(), 4));
        for (char& c : settings_.loadType)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        settings_.directPathLoad = settings_.loadType == "ODBC" ? 0 : 1;
    }
}

bool IniFileReader::DescramblePassword(const std::string& path)
{
    // The version of the file tells how its password is stored: none, or a number below 4001000,
    // means plain text. Parsing stops at the first character that is not a digit, so "4.1" counts
    // as 4 and is plain.
    const bool scrambled = !settings_.version.empty() && ParseNumber(settings_.version) >= FirstGridPasswordVersion;
    plainPassword_ = passwordGiven_ && !scrambled && !settings_.password.empty();
    if (!scrambled)
        return true;
    const int32_t version = ParseNumber(settings_.version);
    // The grid form works on the text value already stored. The RC4 form needs the exact bytes,
    // which reading by lines may have cut at a line end.
    if (version >= FirstRc4PasswordVersion && !ReadRawIniPassword(path))
        return false;

    std::string error;
    std::string plain;
    platform::SecretKeyFile keyFile = platform::ReadSecretKeyFile(settings_.keyFile);
    bool descrambled = false;
    // Exactly 4001000 selects the grid form and anything above it RC4. Each path that fails before
    // the descrambling leaves its reason in error and descrambled false, and so ends in the
    // clearing below.
    if (!keyFile.error.empty()) {
        error = keyFile.error;
    } else if (version == FirstGridPasswordVersion) {
        if (std::optional<GridKeys> keys = GridKeysFrom(keyFile, error))
            descrambled = DescramblePasswordV1(settings_.password, plain, *keys, error);
    } else if (std::optional<std::string> key = Rc4KeyFrom(keyFile, error)) {
        descrambled = DescramblePasswordV2(settings_.password, plain, *key, error);
    }
    if (!descrambled) {
        // A scrambled text must never be used as a password.
        settings_.password.clear();
        rejectedLines_.push_back("Unable to descramble the ini file password: " + error);
        return false;
    }
    settings_.password = plain;
    return true;
}

bool IniFileReader::ReadRawIniPassword(const std::string& path)
{
    const platform::SettingsFile read = platform::ReadSettingsFile(path);
    // Only a file that no longer opens stops the descrambling. In the other cases where no raw
    // value can be taken, the text value stays and true is returned.
    if (!read.opened) {
        log_.ReportEventError("ini open failed " + path, EventType::Error);
        return false;
    }
    if (read.error != 0) {
        log_.WriteLog(Format("Ini file read error %d", read.error), LogLevel::Error);
        return true;
    }
    const std::string& bytes = read.content;
    if (bytes.empty() || bytes.size() >= RawPasswordReadLimit)
        return true;
    size_t key = bytes.find("Password=");
    if (key == std::string::npos)
        return true;
    const size_t start = key + std::char_traits<char>::length("Password=");
    long long length;
    // The first byte gives the form. After 'z' come a count and a marker, so a count of 5 makes 3
    // + 5 = 8 bytes; otherwise the byte is itself the count, and 5 makes 1 + 5 = 6. Read as
    // signed, a count byte of 128 or more gives a length below 1, which the test below rejects.
    if (start + 1 < bytes.size() && bytes[start] == 'z' && bytes[start + 1] != '\0')
        length = 3 + static_cast<unsigned char>(bytes[start + 1]);
    else if (start < bytes.size())
        length = 1 + static_cast<signed char>(bytes[start]);
    else
        return true;
    // The value must lie before the last byte read and fit the field; a
    // count that makes no sense leaves the text value.
    if (length >= 1 && static_cast<size_t>(length) <= RawPasswordMaxLength &&
        start + static_cast<size_t>(length) < bytes.size())
        settings_.password = bytes.substr(start, static_cast<size_t>(length));
    return true;
}
