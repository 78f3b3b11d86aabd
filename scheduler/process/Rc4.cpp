/*
 * The key permutes a 256-byte table; bytes picked from it, which keeps changing as they are
 * picked, are XORed over a copy of the data, so the output is as long as the input.
 */
#include "scheduler/process/Rc4.h"

#include <array>
#include <cstdint>
#include <utility>

std::string Rc4Transform(std::string_view key, std::string_view data)
{
    std::array<uint8_t, 256> state;
    for (size_t i = 0; i < state.size(); ++i)
        state[i] = static_cast<uint8_t>(i);
    // With an empty key the modulo below would divide by zero, so the table keeps its ascending
    // order.
    if (!key.empty()) {
        uint8_t j = 0;
        for (size_t i = 0; i < state.size(); ++i) {
            j = static_cast<uint8_t>(j + state[i] + static_cast<uint8_t>(key[i % key.size()]));
            std::swap(state[i], state[j]);
        }
    }
    std::string output(data);
    uint8_t i = 0;
    uint8_t j = 0;
    for (char& byte : output) {
        i = static_cast<uint8_t>(i + 1);
        j = static_cast<uint8_t>(j + state[i]);
        std::swap(state[i], state[j]);
        byte = static_cast<char>(static_cast<uint8_t>(byte) ^ state[static_cast<uint8_t>(state[i] + state[j])]);
    }
    return output;
}
