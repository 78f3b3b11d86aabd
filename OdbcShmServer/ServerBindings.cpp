/*
 * Sizes the buffers bound to the driver and packs their contents into bound-value lists. Allocate
 * fixes capacity and clears the indicator; once the driver has filled both, ValueLength works out
 * from them how many bytes to send. Column and output-parameter lists share one writer, and
 * MaxRowRecordSize uses the same capacities to bound a row in advance.
 */
#include "OdbcShmServer/ServerBindings.h"

#include <algorithm>

#include "OdbcBridgeCommonLib/NarrowOrThrow.h"
#include "OdbcBridgeCommonLib/QxOdbcTypes.h"

namespace Quorix {

std::size_t ServerBinding::CapacityFor(std::int16_t cType, std::int32_t bufferLength)
{
    const std::size_t fixed = FixedCTypeSize(cType);
    // A negative client length becomes 0 before the cast, which would otherwise turn it into a
    // huge size.
    return fixed != 0 ? fixed : static_cast<std::size_t>(std::max(bufferLength, 0));
}

void ServerBinding::Allocate(std::int16_t type, std::int32_t bufferLength)
{
    cType = type;
    capacity = CapacityFor(type, bufferLength);
    buffer.assign(capacity + 2, 0);
    indicator = 0;
}

std::size_t ServerBinding::ValueLength() const
{
    if (indicator == OdbcConst::kNullData)
        return 0;
    if (FixedCTypeSize(cType) != 0)
        return capacity;
    if (indicator < 0)  // SQL_NO_TOTAL: the driver filled the buffer
        return capacity;
    std::size_t terminator = 0;
    if (cType == OdbcConst::kCChar)
        terminator = 1;
    else if (cType == OdbcConst::kCWChar)
        terminator = 2;
    // The indicator excludes the terminator. For kCChar with capacity 51, indicator 5 gives 6
    // bytes, while 80, a truncated value, gives 51.
    return std::min(static_cast<std::size_t>(indicator) + terminator, capacity);
}

namespace {

void WriteValues(BufferView& view, const std::map<std::uint16_t, ServerBinding>& bindings, bool outputOnly)
{
    // The count is known only after filtering, so its place is reserved first and filled after the
    // loop.
    std::uint8_t* countField = view.Reserve(4);
    std::uint32_t count = 0;
    for (const auto& [index, binding] : bindings) {
        if (outputOnly && binding.inputOutputType != OdbcConst::kParamOutput)
            continue;
        const std::string_view data(reinterpret_cast<const char*>(binding.buffer.data()), binding.ValueLength());
        WriteBoundValue(view, {index, NarrowOrThrow<std::int32_t>(binding.indicator), data});
        ++count;
    }
    std::memcpy(countField, &count, sizeof count);
}

}  // namespace

void ServerStatement::WriteColumnValues(BufferView& view) const
{
    WriteValues(view, columns, false);
}
void ServerStatement::WriteOutputParameterValues(BufferView& view) const
{
    WriteValues(view, parameters, true);
}

std::size_t ServerStatement::MaxRowRecordSize() const
{
    std::size_t size = 2 + 4;
    // ValueLength never exceeds capacity, so this is an upper bound: capacities 4 and 51 give 6 +
    // 14 + 61 = 81.
    for (const auto& [index, binding] : columns)
        size += 10 + binding.capacity;
    return size;
}

}  // namespace Quorix
