#pragma once
// Architecture of an ODBC data source's driver: 32-bit data sources are
// reached through the bridge server, 64-bit ones through the driver manager
// loaded into the program.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum DsnArchitecture : int32_t {
    DsnArchitecture32 = 0,
    DsnArchitecture64 = 1,
};

// "32" or "64"; throws std::out_of_range("Invalid architecture enum") for any
// other value.
std::string ArchitectureToString(int32_t architecture);
std::wstring ArchitectureToWideString(int32_t architecture);

// Exactly "32" or "64" (no blanks, no leading zeros); anything else gives
// nothing.
std::optional<int32_t> ParseArchitecture(std::string_view text);
std::optional<int32_t> ParseArchitectureWide(std::wstring_view text);

// The two texts, built before main runs.
extern const std::wstring ArchitectureText32;
extern const std::wstring ArchitectureText64;
