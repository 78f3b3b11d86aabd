/*
 * Provides zeroed buffers for a driver to write into and turns their contents into bridge values.
 * Numbers are copied out at their exact width, while text is cut at its NUL or at the client's
 * capacity.
 */
#include "OdbcShmServer/DriverBuffers.h"

#include <algorithm>
#include <cstring>

namespace Quorix {

namespace {

template <typename Number> BridgeValue NumberOut(BridgeValueKind kind, const std::vector<std::uint8_t>& buffer)
{
    Number number;
    // Copies the number's bytes without an aliasing cast; the buffer must hold at least that many,
    // which the slack in Scratch ensures.
    std::memcpy(&number, buffer.data(), sizeof number);
    BridgeValue value;
    value.kind = static_cast<std::uint32_t>(kind);
    value.integer = number;
    return value;
}

}  // namespace

std::vector<std::uint8_t> Scratch(std::size_t bytes)
{
    // The extra 8 bytes mean that even a request for 0 bytes leaves room for a number or a wide
    // terminator.
    return std::vector<std::uint8_t>(bytes + 8, 0);
}

std::size_t Capacity(std::int32_t bufferLength)
{
    return static_cast<std::size_t>(std::max(bufferLength, 0));
}

std::size_t OutputCapacity(ValueShape shape, std::int32_t bufferLength)
{
    // A number gets 8 whatever the client passed; a text length of -1 becomes 0.
    return shape == ValueShape::Text ? Capacity(bufferLength) : 8;
}

std::string BytesOut(const std::vector<std::uint8_t>& buffer, std::size_t capacity)
{
    return TextOut(reinterpret_cast<const char*>(buffer.data()), capacity);
}

std::u16string WideOut(const std::vector<std::uint8_t>& buffer, std::size_t capacityBytes)
{
    // Bytes become characters here, dropping an odd one: 7 bytes allow 3 characters.
    return TextOut(reinterpret_cast<const char16_t*>(buffer.data()), capacityBytes / 2);
}

BridgeValue ValueOut(ValueShape shape, bool wide, const std::vector<std::uint8_t>& buffer, std::size_t capacity)
{
    switch (shape) {
    case ValueShape::Int16: return NumberOut<std::int16_t>(BridgeValueKind::Int16, buffer);
    case ValueShape::Int32: return NumberOut<std::int32_t>(BridgeValueKind::Int32, buffer);
    case ValueShape::UInt32: return NumberOut<std::uint32_t>(BridgeValueKind::UInt32, buffer);
    case ValueShape::Text: break;
    }
    BridgeValue value;
    if (wide) {
        value.kind = static_cast<std::uint32_t>(BridgeValueKind::WideString);
        value.text = WideOut(buffer, capacity);
    } else {
        value.kind = static_cast<std::uint32_t>(BridgeValueKind::Bytes);
        value.bytes = BytesOut(buffer, capacity);
    }
    return value;
}

}  // namespace Quorix
