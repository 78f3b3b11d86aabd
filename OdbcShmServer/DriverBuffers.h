#pragma once
// What the server hands the driver in place of the client's buffers, and how
// it reads back what the driver wrote there.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "OdbcBridgeCommonLib/QxOdbcTypes.h"
#include "OdbcClientLib/QxOdbcSqlTypes.h"
#include "OdbcShmServer/ServerValueShapes.h"

namespace Quorix {

// A zeroed scratch buffer for a driver output of `bytes`, with slack for a
// terminator and aligned for any number it may hold.
std::vector<std::uint8_t> Scratch(std::size_t bytes);

// A client's buffer length as a count; negative ones hold nothing.
std::size_t Capacity(std::int32_t bufferLength);

// Buffer length handed to the driver: the caller's for text, at least the
// width of the number otherwise.
std::size_t OutputCapacity(ValueShape shape, std::int32_t bufferLength);

// Output text of a driver call as it travels: the characters up to the NUL,
// and the NUL when the caller's buffer (capacity characters) has room for it.
template <typename Char> std::basic_string<Char> TextOut(const Char* buffer, std::size_t capacity)
{
    std::size_t n = 0;
    while (n < capacity && buffer[n] != Char {})
        ++n;
    return std::basic_string<Char>(buffer, n < capacity ? n + 1 : n);
}
std::string BytesOut(const std::vector<std::uint8_t>& buffer, std::size_t capacity);
std::u16string WideOut(const std::vector<std::uint8_t>& buffer, std::size_t capacityBytes);

// A typed value read from a driver's output buffer.
BridgeValue ValueOut(ValueShape shape, bool wide, const std::vector<std::uint8_t>& buffer, std::size_t capacity);

// A text argument as the driver takes it: pointer and length without the
// NUL that the text rule adds; absent texts are null.
template <typename Text> auto TextPointer(Text& text)
{
    using Char = std::remove_cvref_t<decltype(text[0])>;
    using Out = std::conditional_t<sizeof(Char) == 1, Odbc::SQLCHAR, Odbc::SQLWCHAR>;
    return text.empty() ? nullptr : reinterpret_cast<Out*>(text.data());
}
template <typename Text> std::int64_t TextLength(const Text& text)
{
    if (text.empty())
        return 0;
    return static_cast<std::int64_t>(text.back() == 0 ? text.size() - 1 : text.size());
}

}  // namespace Quorix
