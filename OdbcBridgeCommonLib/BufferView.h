#pragma once

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "OdbcBridgeCommonLib/Precondition.h"

namespace Quorix {

static_assert(std::endian::native == std::endian::little,
              "bridge frames are little-endian and copied as they lie in memory");

// A write of N bytes found only M bytes left in its view.
class BufferViewOverflowException : public std::runtime_error {
public:
    BufferViewOverflowException(std::size_t wanted, std::size_t room);
};

// Bounds-checked cursor over a run of bytes: every read or write of n bytes
// first compares n with what remains, then copies and advances. A view never
// grows. Reading past the end is a broken precondition (the peer sent a short
// or malformed frame); writing past it is a BufferViewOverflowException.
class BufferView {
public:
    BufferView() = default;
    BufferView(void* data, std::size_t size)
        : start_(static_cast<std::uint8_t*>(data)), cursor_(start_), remaining_(size)
    {
    }

    const std::uint8_t* Start() const { return start_; }
    const std::uint8_t* Cursor() const { return cursor_; }
    std::size_t Remaining() const { return remaining_; }
    std::size_t Consumed() const { return static_cast<std::size_t>(cursor_ - start_); }

    template <std::integral T> T Read()
    {
        T value;
        std::memcpy(&value, Take(sizeof(T)), sizeof(T));
        return value;
    }
    std::uint8_t ReadByte() { return Read<std::uint8_t>(); }
    std::int16_t ReadInt16() { return Read<std::int16_t>(); }
    std::uint16_t ReadUInt16() { return Read<std::uint16_t>(); }
    std::int32_t ReadInt32() { return Read<std::int32_t>(); }
    std::uint32_t ReadUInt32() { return Read<std::uint32_t>(); }
    std::int64_t ReadInt64() { return Read<std::int64_t>(); }
    std::uint64_t ReadUInt64() { return Read<std::uint64_t>(); }

    // The next n bytes, in place; the view moves past them.
    const std::uint8_t* ReadBlock(std::size_t n) { return Take(n); }
    // A view over the next n bytes; this view moves past them.
    BufferView ReadView(std::size_t n) { return BufferView(Take(n), n); }
    std::string ReadCountedBytes();
    std::u16string ReadCountedUtf16();
    std::optional<std::int32_t> ReadOptionalInt32();
    std::vector<std::uint8_t> ReadRemaining();

    template <std::integral T> void Write(T value) { std::memcpy(Reserve(sizeof(T)), &value, sizeof(T)); }
    void WriteByte(std::uint8_t v) { Write(v); }
    void WriteInt16(std::int16_t v) { Write(v); }
    void WriteUInt16(std::uint16_t v) { Write(v); }
    void WriteInt32(std::int32_t v) { Write(v); }
    void WriteUInt32(std::uint32_t v) { Write(v); }
    void WriteInt64(std::int64_t v) { Write(v); }
    void WriteUInt64(std::uint64_t v) { Write(v); }

    void WriteBlock(const void* data, std::size_t n);
    // uint32 count, then the bytes.
    void WriteCountedBytes(std::span<const std::uint8_t> data);
    void WriteCountedBytes(std::string_view data);
    // uint32 count of UTF-16 units, then the units.
    void WriteCountedUtf16(std::u16string_view text);
    void WriteOptionalInt32(std::optional<std::int32_t> value);

    // Room for n bytes that the caller fills itself (the view moves past them).
    std::uint8_t* Reserve(std::size_t n);

private:
    std::uint8_t* Take(std::size_t n)
    {
        Precondition(n <= remaining_, kBufferViewSource, kBufferViewReadLine);
        return Advance(n);
    }
    std::uint8_t* Advance(std::size_t n)
    {
        std::uint8_t* at = cursor_;
        cursor_ += n;
        remaining_ -= n;
        return at;
    }

    std::uint8_t* start_ = nullptr;
    std::uint8_t* cursor_ = nullptr;
    std::size_t remaining_ = 0;
};

}  // namespace Quorix
