#pragma once
// The groups of object types the cross-table lookups treat alike.

#include <cstdint>
#include <string>

namespace Quorix::Dao {

// The object kinds whose own table and column table carry the column's
// source table and column: facts, dimensions, stage tables, aggregates,
// exports, views, join indexes, retro tables, data stores and the normalised
// kinds. Load tables and source mappings are not among them.
bool HasSourcedColumnTable(int32_t objectType);

inline constexpr int32_t LoadTableType = 8;
inline constexpr int32_t OlapCubeType = 23;
inline constexpr int32_t OlapDimensionType = 24;
inline constexpr int32_t SourceMappingType = 69;

// How an error message names an object type a lookup cannot handle:
// "invalid in this context" for a known type (1 to 33, 69), "unknown" for
// any other.
std::wstring UnhandledTypeKind(int32_t objectType);

}  // namespace Quorix::Dao
