/*
 * Turns a failed check's location and line into the text of a thrown std::logic_error.
 */
#include "OdbcBridgeCommonLib/Precondition.h"

#include <stdexcept>
#include <string>

namespace Quorix {

void ThrowPreconditionFailure(std::string_view location, int line)
{
    throw std::logic_error("Precondition failed at " + std::string(location) + ":" + std::to_string(line));
}

}  // namespace Quorix
