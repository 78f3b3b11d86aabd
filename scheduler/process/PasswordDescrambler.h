#pragma once
// Turns a repository password stored scrambled in the ini file into plain
// text. The keys are installation settings read from the key file, never
// part of the program: the RC4 key text for the current form, and the grid
// and substitution tables for the older form.

#include <array>
#include <optional>
#include <string>

#include "platform/SecretKeyFile.h"

// Names of the entries in the key file.
namespace DescramblerKeyNames {
inline constexpr const char* Rc4Key = "RC4 Key";  // 32 characters
inline constexpr const char* GridRowOrder = "Grid Row Order";  // e.g. 2031: rows filled in that order
inline constexpr const char* GridRulePrefix = "Grid Rule ";  // "Grid Rule 1" .. "Grid Rule 9": low,high,reflection
inline constexpr const char* GridPositionRules = "Grid Position Rules";  // digits 1-9, one per position, repeating
}  // namespace DescramblerKeyNames

struct GridSubstitutionRule {
    int low = 0;
    int high = -1;
    int reflection = 0;
};

struct GridKeys {
    std::array<int, 4> rowOrder {};
    std::array<GridSubstitutionRule, 9> rules {};
    std::string positionRules;  // digits '1'..'9'
};

// Each reads its keys from the key file; nothing, with the reason in error,
// when they are missing or malformed.
std::optional<std::string> Rc4KeyFrom(const platform::SecretKeyFile& file, std::string& error);
std::optional<GridKeys> GridKeysFrom(const platform::SecretKeyFile& file, std::string& error);

// The longest plain password either descrambler gives.
inline constexpr size_t MaxDescrambledLength = 255;

// The older form: a grid transposition followed by per-position
// substitutions. False, with the reason in error, for a stored text whose
// length is not a multiple of four or above 48.
bool DescramblePasswordV1(const std::string& stored, std::string& output, const GridKeys& keys, std::string& error);

// The current form: a counted RC4 cipher text. False, with the reason in
// error, when the decrypted length byte is not valid for this key.
bool DescramblePasswordV2(const std::string& stored, std::string& output, const std::string& rc4Key,
                          std::string& error);
