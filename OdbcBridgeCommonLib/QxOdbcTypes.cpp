/*
 * Prepares ODBC call arguments for the bridge and moves bound values to and from a frame's view.
 * Each value travels as index, indicator, length and bytes; WriteBoundValue writes one such entry,
 * while the two list functions first read a count, which must therefore be written ahead of the
 * entries.
 */
#include "OdbcBridgeCommonLib/QxOdbcTypes.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "OdbcBridgeCommonLib/NarrowOrThrow.h"

namespace Quorix {

// A length of 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a negative number.
std::int32_t SaturateBufferLength(std::int64_t bufferLength)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(bufferLength, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Zero means that the type has no fixed size listed here, as for character data, so callers must
// not take it as a real size.
std::size_t FixedCTypeSize(std::int16_t cType)
{
    switch (cType) {
    case -7:  // SQL_C_BIT
    case -6:  // SQL_C_TINYINT
    case -26:  // SQL_C_STINYINT
    case -28:  // SQL_C_UTINYINT
        return 1;
    case 5:  // SQL_C_SHORT
    case -15:  // SQL_C_SSHORT
    case -17:  // SQL_C_USHORT
        return 2;
    case 4:  // SQL_C_LONG
    case -16:  // SQL_C_SLONG
    case -18:  // SQL_C_ULONG
    case 7:  // SQL_C_FLOAT
        return 4;
    case 8:  // SQL_C_DOUBLE
    case -25:  // SQL_C_SBIGINT
    case -27:  // SQL_C_UBIGINT
        return 8;
    case 9:  // SQL_C_DATE
    case 91:  // SQL_C_TYPE_DATE
    case 10:  // SQL_C_TIME
    case 92:  // SQL_C_TYPE_TIME
        return 6;
    case 11:  // SQL_C_TIMESTAMP
    case 93:  // SQL_C_TYPE_TIMESTAMP
    case -11:  // SQL_C_GUID
        return 16;
    case 2:  // SQL_C_NUMERIC
        return 19;
    default: return 0;
    }
}

namespace {

template <typename Char> std::basic_string<Char> MakeTextArgument(const Char* text, std::int64_t length)
{
    if (text == nullptr)
        return {};
    // The copy includes the terminator, so "ab" gives a size of 3, the same as with an explicit
    // length of 2.
    if (length == OdbcConst::kNts)
        return std::basic_string<Char>(text, std::char_traits<Char>::length(text) + 1);
    // Any other negative length gives an empty string without the added terminator, just as null
    // text does.
    if (length < 0)
        return {};
    std::basic_string<Char> value(text, static_cast<std::size_t>(length));
    value.push_back(Char {});
    return value;
}

}  // namespace

std::string TextArgument(const char* text, std::int64_t length)
{
    return MakeTextArgument(text, length);
}
std::u16string TextArgument(const char16_t* text, std::int64_t length)
{
    return MakeTextArgument(text, length);
}

void WriteBoundValue(BufferView& view, const BoundValue& value)
{
    view.WriteUInt16(value.index);
    view.WriteInt32(value.indicator);
    view.WriteCountedBytes(value.data);
}

// Targets are filled as entries are read, so entries before a failing one stay applied.
void ApplyBoundValueList(BufferView& view, const std::vector<ValueTarget>& targets)
{
    const std::uint32_t count = view.ReadUInt32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t index = view.ReadUInt16();
        const std::int32_t indicator = view.ReadInt32();
        const std::uint32_t length = view.ReadUInt32();
        if (index >= targets.size())
            throw std::out_of_range("invalid vector subscript");
        const ValueTarget& target = targets[index];
        if (target.indicator != nullptr)
            *target.indicator = indicator;
        // Checked before the length, so an entry with no bytes also needs a buffer; its indicator
        // is already stored by then.
        Precondition(target.buffer != nullptr, kOdbcTypesSource, kBindingWithoutBufferLine);
        const std::uint8_t* data = view.ReadBlock(length);
        if (length > target.capacity)
            throw std::runtime_error("Bridge reply value of " + std::to_string(length) + " bytes for index " +
                                     std::to_string(index) + " exceeds its buffer of " +
                                     std::to_string(target.capacity) + " bytes");
        if (length != 0)
            std::memcpy(target.buffer, data, length);
    }
}

// The data views point at the memory ReadBlock returns, so they are usable only while that memory
// lives unchanged.
std::vector<BoundValue> ReadBoundValueList(BufferView& view)
{
    const std::uint32_t count = view.ReadUInt32();
    std::vector<BoundValue> values;
    // Every entry takes at least 10 bytes, so a count beyond that is malformed.
    Precondition(count <= view.Remaining() / 10, kBufferViewSource, kBufferViewReadLine);
    // With 25 bytes left the check allows a count of at most 2, which keeps this allocation in
    // proportion to the frame.
    values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        BoundValue value;
        value.index = view.ReadUInt16();
        value.indicator = view.ReadInt32();
        const std::uint32_t length = view.ReadUInt32();
        value.data = std::string_view(reinterpret_cast<const char*>(view.ReadBlock(length)), length);
        values.push_back(value);
    }
    return values;
}

}  // namespace Quorix
