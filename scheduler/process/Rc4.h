#pragma once
// The RC4 stream cipher (standard key schedule and keystream); the same
// call encrypts and decrypts.

#include <string>
#include <string_view>

std::string Rc4Transform(std::string_view key, std::string_view data);
