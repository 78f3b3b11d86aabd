#pragma once
// The repository editor's side of the stored-password cipher, written for
// the tests from its description: a keyed state of 256 values modulo 126, a
// keystream XOR over a body whose first byte counts the plain text plus one;
// bodies with a zero byte are stored in the escaped form "z", a filler, the
// escape character, the body.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace qxtest {

inline std::string EditorKeystream(size_t length, const std::string& key)
{
    std::array<int, 256> s {};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<int>(static_cast<uint32_t>(static_cast<int8_t>(i)) % 126u);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + static_cast<unsigned char>(key[i % 32]) + s[i]) % 126;
        std::swap(s[i], s[j]);
    }
    std::string stream;
    for (int a = 0, b = 0; stream.size() < length;) {
        a = (a + 1) % 126;
        b = (b + s[a]) % 126;
        std::swap(s[a], s[b]);
        stream += static_cast<char>(s[(s[a] + s[b]) % 126]);
    }
    return stream;
}

// A body as the editor stores it.
inline std::string EditorScrambleBody(const std::string& body, const std::string& key)
{
    const std::string stream = EditorKeystream(body.size(), key);
    std::string scrambled = body;
    for (size_t n = 0; n < body.size(); ++n)
        scrambled[n] = static_cast<char>(scrambled[n] ^ stream[n]);
    if (scrambled.find('\0') == std::string::npos)
        return "q" + scrambled;
    char escape = 1;
    while (scrambled.find(escape) != std::string::npos)
        ++escape;
    std::replace(scrambled.begin(), scrambled.end(), '\0', escape);
    return std::string("zq") + escape + scrambled;
}

// A plain text as the editor stores it.
inline std::string EditorScramble(const std::string& plain, const std::string& key)
{
    return EditorScrambleBody(static_cast<char>(plain.size() + 1) + plain, key);
}

}  // namespace qxtest
