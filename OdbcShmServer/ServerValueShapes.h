#pragma once

#include <cstdint>

namespace Quorix {

// How the driver answers an information type, a diagnostic field or a
// connection attribute: the bridge must know whether the caller's buffer
// receives text or a number of a given width.
enum class ValueShape { Text, Int16, Int32, UInt32 };

ValueShape InfoValueShape(std::uint16_t infoType);
ValueShape DiagFieldShape(std::int16_t field);
ValueShape ConnectAttributeShape(std::int32_t attribute);

}  // namespace Quorix
