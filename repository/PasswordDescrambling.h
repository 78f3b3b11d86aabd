#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The repository's editor stores some user names and passwords of its
// connections scrambled with a stream cipher of its own under a key of 32
// printable characters. The key is an installation secret: it is read from
// the scheduler's key file (the entry named below) at start-up and kept
// here for every thread; it is never part of the program.

inline constexpr const char* connectionKeyEntry = "Connection Key";
inline constexpr size_t connectionKeyLength = 32;

// Stored values of this many characters or more are not scrambled and come
// back unchanged.
inline constexpr size_t unscrambledValueLength = 250;

// Makes the key the one every thread descrambles with; empty when it was
// taken, otherwise why it was refused (the key is then unset).
std::string SetConnectionPasswordKey(std::optional<std::string> key);

// Takes the key from the entries of the key file; an absent entry leaves
// the key unset, which is no error until a scrambled value must be read.
std::string UseConnectionPasswordKey(const std::map<std::string, std::string>& keyFileEntries);

// Reads the key file (it must be readable by its owner only) and takes its
// entry as above; empty when that worked, otherwise why not.
std::string LoadConnectionPasswordKey(const std::string& keyFilePath);

std::optional<std::string> ConnectionPasswordKey();

// Why the last key file read or key given left the key unset (the key
// file cannot be opened, its entry is malformed); empty when there was no
// such problem.
std::string ConnectionPasswordKeyProblem();

struct DescrambledValue {
    std::optional<std::string> plain;  // set on success
    std::string error;  // why not, when plain is empty
};

// The plain form of a scrambled stored value under the key. Fails when a
// value that needs the key finds none, and when the value was not
// scrambled with this key (its decoded length is meaningless).
DescrambledValue DescrambleStoredValue(std::string_view stored, const std::optional<std::string>& key);
