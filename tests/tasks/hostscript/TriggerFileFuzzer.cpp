// libFuzzer target: trigger files split at their delimiter, and the tokens
// of file-name patterns. Values fit their limits and nothing of a short
// file is lost; a pattern without a delimiter, or a text without a known
// token, comes back unchanged.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "common/FileNameTokens.h"
#include "tasks/hostscript/TriggerFileValues.h"
#include "tests/fixtures/FuzzSupport.h"

namespace {

// The lines joined, each without its trailing line breaks and blanks and
// with a NUL as U+FFFD; empty when a line is too long to be read in one
// piece.
std::string JoinedShortLines(const std::string& text)
{
    std::string joined;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (end - start > 250)
            return {};
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        for (const char c : line)
            joined += c == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
        start = end;
    }
    return joined;
}

void CheckTriggerFile(const qxfuzz::InputFile& input, const std::string& delimiter, const std::string& content)
{
    std::FILE* file = input.Open(content);
    const TriggerFileValues read = ReadTriggerFileValues(file, delimiter);
    std::fclose(file);
    std::string joined;
    for (const std::string& value : read.values) {
        FUZZ_CHECK(value.size() <= 2000);
        joined += value;
    }
    // A file of short lines whose lines joined hold no delimiter is one
    // value made of those lines (unless that value is cut to its length).
    const bool plainDelimiter =
        !delimiter.empty() && delimiter.find('\n') == std::string::npos && delimiter.find("\\n") == std::string::npos;
    const std::string lines = JoinedShortLines(content);
    if (plainDelimiter && !read.tooMuchData && lines.size() <= 2000 && lines.find(delimiter) == std::string::npos &&
        content.size() < 2000 && !lines.empty())
        FUZZ_CHECK(joined == lines);
}

void CheckTokens(FuzzedDataProvider& provider)
{
    const char delimiter = provider.ConsumeIntegral<char>();
    TokenValues tokens;
    for (int i = provider.ConsumeIntegralInRange(0, 4); i > 0; --i)
        tokens.emplace_back(provider.ConsumeRandomLengthString(12), provider.ConsumeRandomLengthString(12));
    std::tm time {};
    time.tm_year = provider.ConsumeIntegralInRange(-1900, 8099);
    time.tm_mon = provider.ConsumeIntegralInRange(0, 11);
    time.tm_mday = provider.ConsumeIntegralInRange(1, 31);
    time.tm_hour = provider.ConsumeIntegralInRange(0, 23);
    time.tm_min = provider.ConsumeIntegralInRange(0, 59);
    time.tm_sec = provider.ConsumeIntegralInRange(0, 60);
    const std::int32_t sequence = provider.ConsumeIntegral<std::int32_t>();
    const std::string text = provider.ConsumeRandomLengthString(400);

    const std::string replaced = ReplaceDelimitedTokens(tokens, delimiter, text);
    if (tokens.empty() || text.find(delimiter) == std::string::npos)
        FUZZ_CHECK(replaced == text);
    const std::string expanded = ExpandFileNameTokens(text, sequence, time);
    if (text.find('$') == std::string::npos)
        FUZZ_CHECK(expanded == text);
}

}  // namespace

// The delimiter (a counted part), then the trigger file; the same bytes
// also make the tokens, their values, a time and a text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qxfuzz::InputFile input("trigger.txt");
    FuzzedDataProvider provider(data, size);
    const std::string delimiter = provider.ConsumeRandomLengthString(4);
    CheckTriggerFile(input, delimiter, provider.ConsumeRemainingBytesAsString());
    FuzzedDataProvider tokenProvider(data, size);
    CheckTokens(tokenProvider);
    return 0;
}
