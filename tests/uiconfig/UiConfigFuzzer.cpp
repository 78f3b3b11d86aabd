// libFuzzer target: the UI configuration documents and their stored values.
// Any text, of any of the three kinds and in either mode, ends in a list of
// messages and never in an exception; a stored-values document gets at most
// one message.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "common/TextConversion.h"
#include "tests/fixtures/FuzzSupport.h"
#include "uiconfig/ValidatePersistedUiConfiguration.h"
#include "uiconfig/ValidateUiConfiguration.h"

using namespace Quorix::UiConfig;

namespace {

// The text as UTF-8 where it is, else byte by byte.
std::wstring Wide(const std::string& bytes)
{
    try {
        return FromUtf8(bytes);
    } catch (const std::range_error&) {
        std::wstring wide;
        for (const char c : bytes)
            wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
        return wide;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const auto type = static_cast<UiConfigTypeCode>(provider.ConsumeIntegralInRange(0, 2));
    const int mode = provider.ConsumeIntegralInRange(0, 2);
    const std::wstring text = Wide(provider.ConsumeRemainingBytesAsString());
    bool thrown = false;
    try {
        ValidateUiConfiguration(L"fuzz", type, text, mode);
        FUZZ_CHECK(ValidatePersistedUiConfiguration(type, text).size() <= 1);
    } catch (const std::exception&) {
        thrown = true;
    }
    FUZZ_CHECK(!thrown);
    return 0;
}
