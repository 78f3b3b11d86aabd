/*
 * Writes and reads frames made of a uint32 length, a uint32 word and a payload, where the length
 * excludes its own 4 bytes. The length is unknown at the start, so FrameWriter writes 0 and
 * Finish() patches it, from the destructor if need be.
 */
#include "OdbcBridgeCommonLib/Frame.h"

#include <algorithm>

namespace Quorix {

FrameWriter::FrameWriter(void* buffer, std::size_t capacity)
    : lengthField_(static_cast<std::uint8_t*>(buffer)), view_(buffer, capacity)
{
    view_.WriteUInt32(0);
}

FrameWriter::~FrameWriter()
{
    if (!finished_)
        Finish();
}

void FrameWriter::Finish()
{
    // The view never holds more than a channel (at most 16 MiB), so the count
    // always fits its 32-bit field.
    const auto length = static_cast<std::uint32_t>(view_.Consumed() - sizeof(std::uint32_t));
    std::memcpy(lengthField_, &length, sizeof length);
    finished_ = true;
}

ReceivedFrame ReadFrame(void* buffer, std::size_t capacity)
{
    BufferView header(buffer, capacity);
    const std::uint32_t length = header.ReadUInt32();
    // The header read above already needed 4 bytes, so this subtraction cannot wrap.
    Precondition(length <= capacity - sizeof(std::uint32_t), kBufferViewSource, kReplyLengthLine);
    BufferView frame = header.ReadView(length);
    // A length below 4 fails here, because the frame view ends where the length says.
    const std::uint32_t word = frame.ReadUInt32();
    return ReceivedFrame {word, frame};
}

ReplyWriter::ReplyWriter(void* buffer, std::size_t capacity) : frame_(buffer, capacity)
{
    frame_.View().WriteUInt32(static_cast<std::uint32_t>(ReplyStatus::Success));
}

void WriteServerExceptionReply(void* buffer, std::size_t capacity, std::string_view message)
{
    FrameWriter frame(buffer, capacity);
    frame.View().WriteUInt32(static_cast<std::uint32_t>(ReplyStatus::ServerException));
    // Keeps 4 bytes for the count and cuts the message to the rest: 100 bytes left allow 96 of
    // text.
    const std::size_t room = frame.View().Remaining() - std::min<std::size_t>(frame.View().Remaining(), 4);
    frame.View().WriteCountedBytes(message.substr(0, room));
    frame.Finish();
}

}  // namespace Quorix
