#pragma once
// What one HTTP exchange may take of the scheduler: the bytes of the reply's
// status line and headers, the bytes of its body, and the time of the whole
// exchange, from the connection to the reply's last byte. A peer that goes
// past a limit ends the exchange with a text that names the limit.

#include <chrono>
#include <cstddef>

namespace Quorix::HttpClient {

// Far above any document the services send.
inline constexpr std::size_t MaxReplyBodyBytes = 8 * 1024 * 1024;
// The status line and every header line together, those of interim (1xx)
// answers included.
inline constexpr std::size_t MaxReplyHeaderBytes = 64 * 1024;
// However slowly the bytes come: each byte does not restart it.
inline constexpr std::chrono::milliseconds ExchangeDeadline = std::chrono::seconds(900);

struct ExchangeLimits {
    std::chrono::milliseconds deadline = ExchangeDeadline;
    std::size_t headerBytes = MaxReplyHeaderBytes;
    std::size_t bodyBytes = MaxReplyBodyBytes;
};

}  // namespace Quorix::HttpClient
