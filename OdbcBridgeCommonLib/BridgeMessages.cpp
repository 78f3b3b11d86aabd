/*
 * Encodes and decodes the two compound values that messages carry, one field at a time. Each Get
 * reads in the order and widths its Put writes; no tags are sent, so changing one side alone would
 * misread everything after it.
 */
#include "OdbcBridgeCommonLib/BridgeMessages.h"

namespace Quorix::Wire {

void Put(BufferView& view, const BridgeValue& value)
{
    view.WriteUInt32(value.kind);
    view.WriteInt64(value.integer);
    view.WriteCountedBytes(value.bytes);
    view.WriteCountedUtf16(value.text);
}

void Put(BufferView& view, const BindingDescriptor& binding)
{
    view.WriteUInt16(binding.number);
    view.WriteInt32(binding.bufferLength);
    view.WriteInt16(binding.cType);
}

void Get(BufferView& view, BridgeValue& value)
{
    value.kind = view.ReadUInt32();
    value.integer = view.ReadInt64();
    value.bytes = view.ReadCountedBytes();
    value.text = view.ReadCountedUtf16();
}

void Get(BufferView& view, BindingDescriptor& binding)
{
    binding.number = view.ReadUInt16();
    binding.bufferLength = view.ReadInt32();
    binding.cType = view.ReadInt16();
}

}  // namespace Quorix::Wire
