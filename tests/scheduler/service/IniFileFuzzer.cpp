// libFuzzer target: the ini file with the key file it names. Any pair of
// files ends in read settings or a clear refusal: every line is understood
// or rejected at most once and a password that cannot be descrambled is
// never kept. A value the writer puts into any file reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include "scheduler/process/IniFileReader.h"
#include "scheduler/process/PasswordDescrambler.h"
#include "scheduler/service/IniFileWriter.h"
#include "tests/fixtures/FuzzSupport.h"

namespace {

class NoEventLog : public EventLog {
public:
    void Report(const std::string&, EventType, int, const std::vector<std::string>&) override { }
};

std::size_t LineCount(const std::string& text)
{
    std::size_t lines = 1;
    for (const char c : text)
        lines += c == '\n';
    return lines;
}

struct Read {
    bool read = false;
    SchedulerSettings settings;
    std::size_t understood = 0;
    std::size_t rejected = 0;
};

Read ReadIni(const qxfuzz::InputFile& ini, const std::string& keyFile)
{
    Read result;
    result.settings.serviceName = "fuzz";
    result.settings.keyFile = keyFile;
    RunState runState;
    NoEventLog events;
    SchedulerLog log(result.settings, runState, events);
    IniFileEnvironment environment;
    environment.programPath = ini.Path().substr(0, ini.Path().size() - std::string("_fuzz.ini").size());
    IniFileReader reader(result.settings, log, environment);
    result.read = reader.ReadIniFile(1);
    FUZZ_CHECK(reader.Found() && reader.FilePath() == ini.Path());
    FUZZ_CHECK(reader.LinesUnderstood() >= 0);
    result.understood = static_cast<std::size_t>(reader.LinesUnderstood());
    result.rejected = reader.RejectedLines().size();
    return result;
}

// Text settings the writer may set, with where the reader puts them.
struct WrittenKey {
    IniSection section;
    const char* key;
    std::string SchedulerSettings::*field;
};
const WrittenKey WrittenKeys[] = {
    {IniSection::Service, "Hostname=", &SchedulerSettings::hostName},
    {IniSection::Service, "Name=", &SchedulerSettings::serviceName},
    {IniSection::Service, "Logfile=", &SchedulerSettings::logFile},
    {IniSection::Service, "Key File=", &SchedulerSettings::keyFile},
    {IniSection::Odbc, "ODBC=", &SchedulerSettings::dataSource},
    {IniSection::Odbc, "User=", &SchedulerSettings::user},
};

}  // namespace

// The key file first (a counted part), then the ini file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qxfuzz::InputFile keys("keys");
    static const qxfuzz::InputFile ini("QxlSched_fuzz.ini");
    FuzzedDataProvider provider(data, size);
    const std::string keyText = provider.ConsumeRandomLengthString(2000);
    keys.Write(keyText);
    FUZZ_CHECK(::chmod(keys.Path().c_str(), 0600) == 0);
    const std::string iniText = provider.ConsumeRemainingBytesAsString();
    ini.Write(iniText);

    const platform::SecretKeyFile keyFile = platform::ReadSecretKeyFile(keys.Path());
    FUZZ_CHECK(keyFile.error.empty());
    for (const auto& [name, value] : keyFile.values) {
        FUZZ_CHECK(name.find('=') == std::string::npos && name.find('\n') == std::string::npos);
        FUZZ_CHECK(value.find('\n') == std::string::npos);
    }

    const Read read = ReadIni(ini, keys.Path());
    FUZZ_CHECK(read.understood + read.rejected <= LineCount(iniText) + 1);
    if (!read.read)
        FUZZ_CHECK(read.settings.password.empty());

    const WrittenKey& written = WrittenKeys[iniText.size() % std::size(WrittenKeys)];
    const IniEntry entry {written.section, written.key, keyText.substr(0, 40)};
    if (!IniValueReadsBack(entry))
        return 0;
    ini.Write(UpdateIniText(iniText, {entry}));
    FUZZ_CHECK(ReadIni(ini, keys.Path()).settings.*written.field == entry.value);
    return 0;
}
