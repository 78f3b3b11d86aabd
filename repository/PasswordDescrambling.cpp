#include "repository/PasswordDescrambling.h"

#include "platform/SecretKeyFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <utility>

namespace {
constexpr int cipherModulus = 126;
constexpr size_t maxPlainLength = 126;

std::mutex keyMutex;
std::optional<std::string> currentKey;
// Why the key file gave no key; told when a value needs the key.
std::string keyProblem;

bool IsPrintableKey(const std::string& key)
{
    return key.size() == connectionKeyLength &&
        std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// The cipher's state table. Its start values are those of the editor that
// scrambles: the index read as a signed byte, widened to an unsigned 32-bit
// number, modulo 126 (so indices from 128 up do not simply wrap).
std::array<uint8_t, 256> KeyedState(const std::string& key)
{
    std::array<uint8_t, 256> state {};
    for (int i = 0; i < 256; ++i)
        state[i] = static_cast<uint8_t>(
            static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(static_cast<uint8_t>(i)))) % cipherModulus);
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        j = (j + static_cast<uint8_t>(key[i % connectionKeyLength]) + state[i]) % cipherModulus;
        std::swap(state[i], state[j]);
    }
    return state;
}

void ApplyKeystream(std::string& body, const std::string& key)
{
    auto state = KeyedState(key);
    int a = 0, b = 0;
    for (auto& byte : body) {
        a = (a + 1) % cipherModulus;
        b = (b + state[a]) % cipherModulus;
        std::swap(state[a], state[b]);
        byte = static_cast<char>(static_cast<uint8_t>(byte) ^ state[(state[a] + state[b]) % cipherModulus]);
    }
}

// The scrambled bytes: after the first character; in the escaped form
// ("z", any character, the escape character, then the bytes) every escape
// character stands for a zero byte.
std::string ScrambledBody(std::string_view stored)
{
    if (stored.empty())
        return {};
    if (stored[0] != 'z')
        return std::string(stored.substr(1));
    if (stored.size() < 3)
        return {};
    std::string body(stored.substr(3));
    std::replace(body.begin(), body.end(), stored[2], '\0');
    return body;
}
}  // namespace

std::string SetConnectionPasswordKey(std::optional<std::string> key)
{
    std::string error;
    if (key && !IsPrintableKey(*key)) {
        error = std::string("The key file entry \"") + connectionKeyEntry + "\" must hold exactly " +
            std::to_string(connectionKeyLength) + " printable characters";
        key.reset();
    }
    std::lock_guard lock(keyMutex);
    currentKey = std::move(key);
    keyProblem = error;
    return error;
}

std::string UseConnectionPasswordKey(const std::map<std::string, std::string>& keyFileEntries)
{
    const auto entry = keyFileEntries.find(connectionKeyEntry);
    if (entry == keyFileEntries.end())
        return SetConnectionPasswordKey(std::nullopt);
    return SetConnectionPasswordKey(entry->second);
}

std::string LoadConnectionPasswordKey(const std::string& keyFilePath)
{
    const auto file = platform::ReadSecretKeyFile(keyFilePath);
    if (!file.error.empty()) {
        SetConnectionPasswordKey(std::nullopt);
        std::lock_guard lock(keyMutex);
        keyProblem = file.error;
        return file.error;
    }
    return UseConnectionPasswordKey(file.values);
}

std::optional<std::string> ConnectionPasswordKey()
{
    std::lock_guard lock(keyMutex);
    return currentKey;
}

std::string ConnectionPasswordKeyProblem()
{
    std::lock_guard lock(keyMutex);
    return keyProblem;
}

DescrambledValue DescrambleStoredValue(std::string_view stored, const std::optional<std::string>& key)
{
    if (stored.size() >= unscrambledValueLength)
        return {std::string(stored), {}};
    std::string body = ScrambledBody(stored);
    if (body.empty())
        return {std::string(), {}};
    if (!key)
        return {std::nullopt,
                std::string("no key for descrambling stored passwords is set (key file entry \"") + connectionKeyEntry +
                    "\")"};
    ApplyKeystream(body, *key);
    // The first byte counts the plain text plus one.
    const int counted = static_cast<int8_t>(static_cast<uint8_t>(body[0]));
    if (counted <= 0)
        return {std::nullopt, "the stored value was not scrambled with the configured key"};
    const size_t length = std::min({static_cast<size_t>(counted - 1), body.size() - 1, maxPlainLength});
    std::string plain = body.substr(1, length);
    plain.resize(std::min(plain.size(), plain.find('\0')));
    return {std::move(plain), {}};
}
