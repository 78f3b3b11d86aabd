#pragma once
// The flags marker inside the free text of the repository's settings row.

#include <optional>
#include <string>
#include <string_view>

#include "DaoLib/CrossTable/MetaTable.h"

namespace Quorix::Dao {

// The first marker anywhere in the text; absent when there is none. A count
// beyond 32 bits throws std::out_of_range.
std::optional<MetaFlagsMarker> FindFlagsMarker(std::wstring_view flags);

// The marker's text. Throws std::invalid_argument for months above 11 or a
// count years * 12 + months beyond 2147483647, which no reader could take.
std::wstring FlagsMarkerText(const MetaFlagsMarker& marker);

// The flags with their first marker replaced by a marker's text, or with it
// added at the end when they hold none.
std::wstring WithFlagsMarker(std::wstring_view flags, std::wstring_view markerText);

}  // namespace Quorix::Dao
