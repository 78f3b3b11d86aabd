#pragma once
// The marker "MANUAL_JOIN;" in the attribute text of a column: its join was
// made by hand. Source mappings carry it between an object's columns and
// their own column rows; these pieces find, add and cut it in SQL text of
// each dialect.

#include <string>
#include <string_view>

#include "DaoLib/SqlDialect.h"

namespace Quorix::Dao {

// The position of the marker in the text expression; 0 when it is absent.
std::wstring JoinMarkerPosition(const SqlDialect& dialect, std::wstring_view text);

// The test that the text column holds no marker, NULL included (Oracle's
// INSTR of NULL is NULL, never 0).
std::wstring JoinMarkerAbsent(const SqlDialect& dialect, std::wstring_view column);

// The text expression with its first marker cut out; for a text that holds
// the marker.
std::wstring WithoutFirstJoinMarker(const SqlDialect& dialect, std::wstring_view text);

// The text expression with the marker at its end unless it holds the
// marker already (NULL read as empty).
std::wstring WithJoinMarker(const SqlDialect& dialect, std::wstring_view text);

}  // namespace Quorix::Dao
