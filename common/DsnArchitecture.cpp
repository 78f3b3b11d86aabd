/*
 * Converts between architecture codes and their texts; formatting throws on an unknown code, while
 * parsing reports unknown text as an empty optional.
 */
#include "common/DsnArchitecture.h"

#include <stdexcept>

const std::wstring ArchitectureText32 = L"32";
const std::wstring ArchitectureText64 = L"64";

std::wstring ArchitectureToWideString(int32_t architecture)
{
    switch (architecture) {
    case DsnArchitecture32: return ArchitectureText32;
    case DsnArchitecture64: return ArchitectureText64;
    }
    throw std::out_of_range("Invalid architecture enum");
}

std::string ArchitectureToString(int32_t architecture)
{
    // The const reference keeps the returned temporary alive to the end of the function. Narrowing
    // character by character loses nothing, since the texts hold only ASCII digits.
    const std::wstring& text = ArchitectureToWideString(architecture);
    return std::string(text.begin(), text.end());
}

std::optional<int32_t> ParseArchitecture(std::string_view text)
{
    if (text == "32")
        return DsnArchitecture32;
    if (text == "64")
        return DsnArchitecture64;
    return std::nullopt;
}

std::optional<int32_t> ParseArchitectureWide(std::wstring_view text)
{
    if (text == ArchitectureText32)
        return DsnArchitecture32;
    if (text == ArchitectureText64)
        return DsnArchitecture64;
    return std::nullopt;
}
