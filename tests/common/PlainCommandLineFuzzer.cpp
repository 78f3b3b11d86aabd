// libFuzzer target: the command line read the way sh would. Whatever it
// accepts must read back the same once its words are quoted again, and no
// word may hold what an argument vector cannot carry.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/PlainCommandLine.h"
#include "common/ShellEscaping.h"
#include "tests/fixtures/FuzzSupport.h"

namespace {

std::string Quoted(const std::string& word)
{
    return "\"" + EscapeForCommandShell(word, 2, 0, 0, false) + "\"";
}

bool CarriesInAnArgumentVector(const std::string& word)
{
    return word.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<PlainCommandLine> command = ReadPlainCommandLine(qxfuzz::Text(data, size));
    if (!command)
        return 0;
    FUZZ_CHECK(!command->words.empty());
    std::string again;
    for (const std::string& word : command->words) {
        FUZZ_CHECK(CarriesInAnArgumentVector(word));
        again += Quoted(word) + " ";
    }
    FUZZ_CHECK(CarriesInAnArgumentVector(command->outputFile));
    FUZZ_CHECK(CarriesInAnArgumentVector(command->errorFile));
    again += ">" + Quoted(command->outputFile) + " 2>" + Quoted(command->errorFile);
    const std::optional<PlainCommandLine> reread = ReadPlainCommandLine(again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(reread->words == command->words);
    FUZZ_CHECK(reread->outputFile == command->outputFile);
    FUZZ_CHECK(reread->errorFile == command->errorFile);
    return 0;
}
