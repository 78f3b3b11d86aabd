#pragma once
// The HTTP library's texts are UTF-8 on this platform; the wide texts of
// this folder's interfaces are made from them without failing, malformed
// input becoming U+FFFD.

#include <string>
#include <string_view>

namespace Quorix::HttpClient {
std::wstring WideFromUtf8(std::string_view text);
}  // namespace Quorix::HttpClient
