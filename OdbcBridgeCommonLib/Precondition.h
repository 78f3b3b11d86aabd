#pragma once

#include <string_view>

namespace Quorix {

// A broken precondition is a std::logic_error whose text names the check:
// "Precondition failed at " + location + ":" + line. The location and line are
// fixed per check site (not __FILE__/__LINE__), so that the text a caller or a
// test sees stays the same when the source around the check moves.
[[noreturn]] void ThrowPreconditionFailure(std::string_view location, int line);

inline void Precondition(bool holds, std::string_view location, int line)
{
    if (!holds)
        ThrowPreconditionFailure(location, line);
}

// The check sites of the bridge.
inline constexpr std::string_view kBufferViewSource = "OdbcBridgeCommonLib/BufferView";
inline constexpr int kBufferViewReadLine = 149;
inline constexpr int kReplyLengthLine = 182;
inline constexpr std::string_view kOdbcTypesSource = "OdbcBridgeCommonLib/QxOdbcTypes";
inline constexpr int kBindingWithoutBufferLine = 77;

}  // namespace Quorix
