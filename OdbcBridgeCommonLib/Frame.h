#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "OdbcBridgeCommonLib/BufferView.h"

namespace Quorix {

// Every frame starts at the first byte of a channel's buffer:
//   uint32 length (bytes after this field), uint32 code or status, then the body.
inline constexpr std::size_t kFrameHeaderSize = 8;

enum class ReplyStatus : std::uint32_t {
    Success = 0,
    ServerException = 1,
};

// Writes one frame into a buffer: opens with a zero length field, and on
// Finish (or at the end of its scope, also after a failed write) stores the
// number of bytes written after that field.
class FrameWriter {
public:
    FrameWriter(void* buffer, std::size_t capacity);
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    BufferView& View() { return view_; }
    void Finish();

private:
    std::uint8_t* lengthField_;
    BufferView view_;
    bool finished_ = false;
};

// A frame read in place: the word after the length (request code or reply
// status) and a view of the rest. A length beyond the buffer, or too short to
// hold that word, is a broken precondition.
struct ReceivedFrame {
    std::uint32_t word;
    BufferView body;
};
ReceivedFrame ReadFrame(void* buffer, std::size_t capacity);

// A status-0 reply whose body the caller writes through the writer's view.
class ReplyWriter {
public:
    ReplyWriter(void* buffer, std::size_t capacity);
    BufferView& View() { return frame_.View(); }
    void Finish() { frame_.Finish(); }

private:
    FrameWriter frame_;
};

// A status-1 reply carrying the message (cut to what fits the buffer).
void WriteServerExceptionReply(void* buffer, std::size_t capacity, std::string_view message);

}  // namespace Quorix
