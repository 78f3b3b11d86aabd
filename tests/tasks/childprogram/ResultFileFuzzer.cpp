// libFuzzer target: the result files of scripts and of the tool's programs.
// Whatever a file holds, every byte but line ends and trailing blanks
// reaches a line (a NUL as U+FFFD), in order; a code line gives the code; a
// rewritten file holds exactly the lines after the code and the message;
// the pieces of the tool's result files are never longer than 254 bytes,
// and cutting them to a field's length never splits a character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/ResultFiles.h"
#include "repository/RepositoryText.h"
#include "tasks/childprogram/ResultFileLines.h"
#include "tests/fixtures/FuzzSupport.h"

namespace {

std::string Without(const std::string& text, std::string_view characters)
{
    std::string kept;
    for (const char c : text)
        if (characters.find(c) == std::string_view::npos)
            kept += c;
    return kept;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line;
    return all;
}

std::string NulAsReplacement(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\0' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    return out;
}

void CheckFileLines(const qxfuzz::InputFile& input, const std::string& content)
{
    std::vector<std::string> lines;
    FUZZ_CHECK(ReadFileLines(input.Path(), lines));
    for (const std::string& line : lines)
        FUZZ_CHECK(line.find('\n') == std::string::npos && line.find('\0') == std::string::npos);
    FUZZ_CHECK(Without(Joined(lines), "\r") == Without(NulAsReplacement(content), "\r\n"));
}

void CheckResultFile(const qxfuzz::InputFile& input)
{
    std::vector<std::string> before;
    FUZZ_CHECK(ReadFileLines(input.Path(), before));
    std::int32_t code = 12345;
    std::string message = "unchanged";
    std::vector<std::string> extras;
    FUZZ_CHECK(ReadResultFile(input.Path(), code, message, &extras, false));
    for (const std::string& line : extras)
        FUZZ_CHECK(!line.empty() && line.find('\n') == std::string::npos);
    std::int32_t rewrittenCode = 12345;
    std::string rewrittenMessage = "unchanged";
    std::vector<std::string> rewrittenExtras;
    FUZZ_CHECK(ReadResultFile(input.Path(), rewrittenCode, rewrittenMessage, &rewrittenExtras, true));
    FUZZ_CHECK(rewrittenCode == code && rewrittenMessage == message && rewrittenExtras == extras);
    std::vector<std::string> after;
    FUZZ_CHECK(ReadFileLines(input.Path(), after));
    FUZZ_CHECK(after == extras || after == before);
}

void CheckToolResultLines(const qxfuzz::InputFile& input, const std::string& content)
{
    for (const bool skipEchoOff : {false, true}) {
        std::FILE* file = std::fopen(input.Path().c_str(), "rb");
        FUZZ_CHECK(file != nullptr);
        const std::vector<std::string> lines = ReadResultLines(file, skipEchoOff);
        std::fclose(file);
        for (const std::string& line : lines) {
            FUZZ_CHECK(!line.empty() && line.size() <= 254);
            FUZZ_CHECK(!line.ends_with(' ') && !line.ends_with('\r') && !line.ends_with('\n'));
            LeadingNumber(line);
            // The logs' lines are kept to a field's length, cut between
            // characters.
            const std::string cut = CutTo(line, 100);
            FUZZ_CHECK(line.starts_with(cut) && cut.size() <= 100);
            FUZZ_CHECK(cut == line || cut.size() >= 97);
        }
        if (!skipEchoOff)
            FUZZ_CHECK(Without(Joined(lines), "\r\n ") == Without(content, "\r\n "));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const qxfuzz::InputFile input("result.err");
    const std::string content = qxfuzz::Text(data, size);
    input.Write(content);
    CheckFileLines(input, content);
    CheckToolResultLines(input, content);
    CheckResultFile(input);
    return 0;
}
