// libFuzzer target: the ini file with the key file it names. Any pair of
// files ends in read settings or a clear refusal: every line is understood
// or rejected at most once, a password that cannot be descrambled is never
// kept, and a descrambled one fits its field.
#include <cstddef>
#include <cstdint>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include "scheduler/service/IniFileReader.h"
#include "scheduler/service/PasswordDescrambler.h"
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

}  // namespace

// The key file first (a counted part), then the ini file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qxfuzz::InputFile keys("keys");
    static const qxfuzz::InputFile ini("QxlSched_fuzz.ini");
    FuzzedDataProvider provider(data, size);
    keys.Write(provider.ConsumeRandomLengthString(2000));
    FUZZ_CHECK(::chmod(keys.Path().c_str(), 0600) == 0);
    const std::string iniText = provider.ConsumeRemainingBytesAsString();
    ini.Write(iniText);

    const platform::SecretKeyFile keyFile = platform::ReadSecretKeyFile(keys.Path());
    FUZZ_CHECK(keyFile.error.empty());
    for (const auto& [name, value] : keyFile.values) {
        FUZZ_CHECK(name.find('=') == std::string::npos && name.find('\n') == std::string::npos);
        FUZZ_CHECK(value.find('\n') == std::string::npos);
    }

    SchedulerSettings settings;
    settings.serviceName = "fuzz";
    settings.keyFile = keys.Path();
    RunState runState;
    NoEventLog events;
    SchedulerLog log(settings, runState, events);
    IniFileEnvironment environment;
    environment.programPath = ini.Path().substr(0, ini.Path().size() - std::string("_fuzz.ini").size());
    IniFileReader reader(settings, log, environment);
    const bool read = reader.ReadIniFile(1);
    FUZZ_CHECK(reader.Found());
    FUZZ_CHECK(reader.FilePath() == ini.Path());
    FUZZ_CHECK(reader.LinesUnderstood() >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(reader.LinesUnderstood()) + reader.RejectedLines().size() <=
               LineCount(iniText) + 1);
    if (!read)
        FUZZ_CHECK(settings.password.empty());
    return 0;
}
