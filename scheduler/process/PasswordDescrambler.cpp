/*
 * Checks the key material taken from the key file and uses it to undo the two stored password
 * forms. Rc4KeyFrom and GridKeysFrom validate everything up front, and the descramblers index and
 * compute with the keys without checking them again, so keys must come through these functions. A
 * failure returns nothing or false with a reason in error, and the output is then left untouched.
 */
#include "scheduler/process/PasswordDescrambler.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "scheduler/process/Rc4.h"

namespace {

constexpr size_t Rc4KeyLength = 32;
constexpr size_t GridRows = 4;
constexpr size_t GridMaxStored = 48;
constexpr char GridFiller = 3;
constexpr size_t Rc4UnchangedFrom = 250;

const std::string* Find(const platform::SecretKeyFile& file, const std::string& name, std::string& error)
{
    auto entry = file.values.find(name);
    if (entry == file.values.end()) {
        error = "Key file has no \"" + name + "\" entry";
        return nullptr;
    }
    // Points into the file's own map, so it is valid only as long as the file object.
    return &entry->second;
}

// "low,high,reflection", where every code of the range maps to a byte.
bool ParseRule(const std::string& text, GridSubstitutionRule& rule)
{
    int values[3];
    const char* cursor = text.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        long value = std::strtol(cursor, &end, 10);
        // 510 is 255 + 255, the largest sum a reflection between two byte codes can need.
        if (end == cursor || value < 0 || value > 510)
            return false;
        values[i] = static_cast<int>(value);
        cursor = end;
        if (i < 2) {
            if (*cursor != ',')
                return false;
            ++cursor;
        }
    }
    if (*cursor != '\0')
        return false;
    rule = {values[0], values[1], values[2]};
    // A code c becomes reflection - c, so checking both ends keeps the whole range within 0 to
    // 255. The rule "65,90,155" swaps 65 with 90 and 66 with 89.
    return rule.low <= rule.high && rule.high <= 255 && rule.reflection - rule.high >= 0 &&
        rule.reflection - rule.low <= 255;
}

}  // namespace

std::optional<std::string> Rc4KeyFrom(const platform::SecretKeyFile& file, std::string& error)
{
    const std::string* key = Find(file, DescramblerKeyNames::Rc4Key, error);
    if (!key)
        return std::nullopt;
    bool printable =
        std::all_of(key->begin(), key->end(), [](char c) { return std::isprint(static_cast<unsigned char>(c)); });
    if (key->size() != Rc4KeyLength || !printable) {
        error = "Key file entry \"" + std::string(DescramblerKeyNames::Rc4Key) + "\" must be 32 printable characters";
        return std::nullopt;
    }
    return *key;
}

std::optional<GridKeys> GridKeysFrom(const platform::SecretKeyFile& file, std::string& error)
{
    GridKeys keys;
    const std::string* order = Find(file, DescramblerKeyNames::GridRowOrder, error);
    if (!order)
        return std::nullopt;
    // Sorting a copy proves that each row appears exactly once, so every row of the grid gets
    // filled and no index leaves it.
    std::string sorted = *order;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != "0123") {
        error = "Key file entry \"" + std::string(DescramblerKeyNames::GridRowOrder) +
            "\" must order the rows 0 to 3, such as 2031";
        return std::nullopt;
    }
    for (size_t row = 0; row < GridRows; ++row)
        keys.rowOrder[row] = (*order)[row] - '0';
    // All nine rules must be present and valid, even those the position rules do not use.
    for (int number = 1; number <= 9; ++number) {
        std::string name = DescramblerKeyNames::GridRulePrefix + std::to_string(number);
        const std::string* rule = Find(file, name, error);
        if (!rule)
            return std::nullopt;
        if (!ParseRule(*rule, keys.rules[static_cast<size_t>(number - 1)])) {
            error = "Key file entry \"" + name +
                "\" must be low,high,reflection mapping codes 0 to 255 onto codes 0 to 255";
            return std::nullopt;
        }
    }
    const std::string* positions = Find(file, DescramblerKeyNames::GridPositionRules, error);
    if (!positions)
        return std::nullopt;
    // An empty list would make the later remainder divide by zero, and a character outside 1 to 9
    // would index past the rules.
    if (positions->empty() ||
        !std::all_of(positions->begin(), positions->end(), [](char c) { return c >= '1' && c <= '9'; })) {
        error = "Key file entry \"" + std::string(DescramblerKeyNames::GridPositionRules) + "\" must be digits 1 to 9";
        return std::nullopt;
    }
    keys.positionRules = *positions;
    return keys;
}

bool DescramblePasswordV1(const std::string& stored, std::string& output, const GridKeys& keys, std::string& error)
{
    const size_t length = stored.size();
    if (length % GridRows != 0 || length > GridMaxStored) {
        error = "A stored password of the grid form has a multiple of 4 characters, at most 48";
        return false;
    }
    const size_t columns = length / GridRows;
    // Deal the characters row by row, the rows in the key's order.
    std::array<std::string, GridRows> grid;
    // With the order 2031, "ABCDEFGH" has two columns: "AB" goes to row 2, "CD" to row 0, "EF" to
    // row 3 and "GH" to row 1. Reading down the columns then gives "CGAEDHBF".
    for (size_t block = 0; block < GridRows; ++block)
        grid[static_cast<size_t>(keys.rowOrder[block])] = stored.substr(block * columns, columns);
    std::string plain;
    size_t position = 0;
    for (size_t column = 0; column < columns; ++column) {
        // The position also advances over fillers, otherwise the rules of all later characters
        // would shift.
        for (size_t row = 0; row < GridRows; ++row, ++position) {
            int code = static_cast<unsigned char>(grid[row][column]);
            const GridSubstitutionRule& rule =
                keys.rules[static_cast<size_t>(keys.positionRules[position % keys.positionRules.size()] - '1')];
            if (code >= rule.low && code <= rule.high)
                code = rule.reflection - code;
            // Tested after the substitution, because a filler is stored substituted like any other
            // character.
            if (code != GridFiller)
                plain += static_cast<char>(code);
        }
    }
    output = plain;
    return true;
}

bool DescramblePasswordV2(const std::string& stored, std::string& output, const std::string& rc4Key, std::string& error)
{
    // A text of 250 characters or more is passed through as it stands.
    if (stored.size() >= Rc4UnchangedFrom) {
        output = stored;
        return true;
    }
    if (stored.size() < 2) {
        output.clear();
        return true;
    }
    std::string cipher;
    if (stored[0] == 'z') {
        if (stored.size() < 3) {
            output.clear();
            return true;
        }
        // Every marker byte in the cipher stands for a zero byte and must be turned back before
        // decrypting.
        const char marker = stored[2];
        cipher = stored.substr(3);
        std::replace(cipher.begin(), cipher.end(), marker, '\0');
    } else {
        cipher = stored.substr(1);
    }
    const std::string plain = Rc4Transform(rc4Key, cipher);
    // The length byte counts itself: 9 means 8 password characters, and 1 an empty password.
    // Decrypted bytes beyond that length are ignored. A value outside 1 to 127, or beyond the
    // decrypted text, is taken as a sign of the wrong key.
    const int lengthByte = plain.empty() ? 0 : static_cast<unsigned char>(plain[0]);
    if (lengthByte < 1 || lengthByte > 127 || static_cast<size_t>(lengthByte) > plain.size()) {
        error = "The stored password does not descramble with the configured key";
        return false;
    }
    output = plain.substr(1, static_cast<size_t>(lengthByte - 1));
    return true;
}
