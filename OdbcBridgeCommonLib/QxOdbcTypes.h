#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "OdbcBridgeCommonLib/BufferView.h"
#include "OdbcBridgeCommonLib/QxOdbcFunctionList.h"

namespace Quorix {

// Request codes on a thread's channel, from the ODBC function list; the name
// is the ODBC call the server makes.
enum class BridgeRequestCode : std::uint32_t {
#define QX_ODBC_BRIDGE_REQUEST_CODE(name, call, backEnd, manager, bridge, result, parameters, arguments)               \
    QX_ODBC_IF_BRIDGED(bridge)(name = QX_ODBC_BRIDGE_CODE(bridge), )
    QX_ODBC_FUNCTIONS(QX_ODBC_BRIDGE_REQUEST_CODE)
#undef QX_ODBC_BRIDGE_REQUEST_CODE
};

// Request kinds on the management channel.
enum class ManagementRequestCode : std::uint32_t {
    CreateServerThread = 0,
};

enum class BridgeValueKind : std::uint32_t {
    Int16 = 0,
    Int32 = 1,
    UInt32 = 2,
    Bytes = 3,
    WideString = 4,
};

// A typed value: all four parts always travel, only the one of its kind counts.
struct BridgeValue {
    std::uint32_t kind = static_cast<std::uint32_t>(BridgeValueKind::UInt32);
    std::int64_t integer = 0;
    std::string bytes;
    std::u16string text;

    static BridgeValue UInt32(std::uint32_t value)
    {
        return {static_cast<std::uint32_t>(BridgeValueKind::UInt32), value, {}, {}};
    }
    bool operator==(const BridgeValue&) const = default;
};

// What a bind request says about the binding besides its own fields.
struct BindingDescriptor {
    std::uint16_t number = 0;
    std::int32_t bufferLength = 0;  // saturated to the int32 range
    std::int16_t cType = 0;
    bool operator==(const BindingDescriptor&) const = default;
};

// Saturates a binding's buffer length to the signed 32-bit wire field.
std::int32_t SaturateBufferLength(std::int64_t bufferLength);

// ODBC constants the bridge relies on; both sides use these numbers.
namespace OdbcConst {
inline constexpr std::int16_t kSuccess = 0;
inline constexpr std::int16_t kSuccessWithInfo = 1;
inline constexpr std::int16_t kNoData = 100;
inline constexpr std::int16_t kError = -1;
inline constexpr std::int16_t kInvalidHandle = -2;
inline constexpr std::int64_t kNullData = -1;
inline constexpr std::int64_t kDataAtExec = -2;
inline constexpr std::int64_t kNts = -3;
inline constexpr std::int64_t kNoTotal = -4;
inline constexpr std::int64_t kDefaultParam = -5;
inline constexpr std::int16_t kParamInput = 1;
inline constexpr std::int16_t kParamOutput = 4;
inline constexpr std::int16_t kCChar = 1;
inline constexpr std::int16_t kCWChar = -8;
inline constexpr std::int16_t kClose = 0;
inline constexpr std::int16_t kDrop = 1;
inline constexpr std::int16_t kUnbind = 2;
inline constexpr std::int16_t kResetParams = 3;
}  // namespace OdbcConst

inline bool IsSuccess(std::int16_t ret)
{
    return ret == OdbcConst::kSuccess || ret == OdbcConst::kSuccessWithInfo;
}

// Size of a fixed-length C type (for which ODBC ignores the buffer length);
// 0 for the variable-length types (character, wide character, binary).
std::size_t FixedCTypeSize(std::int16_t cType);

// A text argument as it travels: null pointer or a negative length other than
// SQL_NTS -> nothing; SQL_NTS -> up to and including the NUL; n >= 0 -> the
// first n characters and one added NUL.
std::string TextArgument(const char* text, std::int64_t length);
std::u16string TextArgument(const char16_t* text, std::int64_t length);

// One entry of a bound-value list as written by the sender.
struct BoundValue {
    std::uint16_t index;
    std::int32_t indicator;
    std::string_view data;
};
void WriteBoundValue(BufferView& view, const BoundValue& value);

// Where a received bound value lands: the caller's buffer and indicator.
struct ValueTarget {
    void* buffer = nullptr;
    std::size_t capacity = 0;  // bytes the buffer holds
    std::int64_t* indicator = nullptr;
};

// Reads a bound-value list and copies each value into targets[index]: the
// indicator (when there is one) and the data. An index beyond the targets is
// std::out_of_range "invalid vector subscript"; a target without a buffer a
// broken precondition; data longer than the target's capacity is refused with
// a std::runtime_error before anything of that value is written.
void ApplyBoundValueList(BufferView& view, const std::vector<ValueTarget>& targets);

// Reads a bound-value list without applying it (the server's view of a request).
std::vector<BoundValue> ReadBoundValueList(BufferView& view);

}  // namespace Quorix
