/*
 * Transfers counted, optional and remaining data through the view's cursor. Reads pass through
 * Take and writes through Reserve, and both check the room before moving. A count and its body are
 * separate steps, so a write that fails on the body leaves its count behind.
 */
#include "OdbcBridgeCommonLib/BufferView.h"

#include "OdbcBridgeCommonLib/NarrowOrThrow.h"

namespace Quorix {

BufferViewOverflowException::BufferViewOverflowException(std::size_t wanted, std::size_t room)
    : std::runtime_error("attempted to write " + std::to_string(wanted) + " bytes to a buffer with room for only " +
                         std::to_string(room))
{
}

std::string BufferView::ReadCountedBytes()
{
    const std::uint32_t count = ReadUInt32();
    const std::uint8_t* data = Take(count);
    return std::string(reinterpret_cast<const char*>(data), count);
}

std::u16string BufferView::ReadCountedUtf16()
{
    const std::uint32_t count = ReadUInt32();
    // Widened before doubling: in 32 bits, 0x80000000 units would wrap to 0 bytes. Taking the
    // bytes before allocating the string checks the received count first.
    const std::uint8_t* data = Take(std::size_t {count} * 2);
    std::u16string text(count, u'\0');
    std::memcpy(text.data(), data, std::size_t {count} * 2);
    return text;
}

std::optional<std::int32_t> BufferView::ReadOptionalInt32()
{
    // Any nonzero byte counts as present.
    if (ReadByte() == 0)
        return std::nullopt;
    return ReadInt32();
}

std::vector<std::uint8_t> BufferView::ReadRemaining()
{
    const std::size_t n = remaining_;
    const std::uint8_t* data = Take(n);
    return std::vector<std::uint8_t>(data, data + n);
}

std::uint8_t* BufferView::Reserve(std::size_t n)
{
    // Checked before Advance, so a refused write leaves the cursor where it was.
    if (n > remaining_)
        throw BufferViewOverflowException(n, remaining_);
    return Advance(n);
}

void BufferView::WriteBlock(const void* data, std::size_t n)
{
    std::uint8_t* to = Reserve(n);
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (n != 0)
        std::memcpy(to, data, n);
}

void BufferView::WriteCountedBytes(std::span<const std::uint8_t> data)
{
    WriteUInt32(NarrowOrThrow<std::uint32_t>(data.size()));
    WriteBlock(data.data(), data.size());
}

void BufferView::WriteCountedBytes(std::string_view data)
{
    WriteCountedBytes(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

void BufferView::WriteCountedUtf16(std::u16string_view text)
{
    WriteUInt32(NarrowOrThrow<std::uint32_t>(text.size()));
    WriteBlock(text.data(), text.size() * 2);
}

void BufferView::WriteOptionalInt32(std::optional<std::int32_t> value)
{
    WriteByte(value ? 1 : 0);
    if (value)
        WriteInt32(*value);
}

}  // namespace Quorix
