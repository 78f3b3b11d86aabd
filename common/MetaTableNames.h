#pragma once
// Names of the metadata repository's object and column tables per object
// type, and their column prefixes. Every function throws std::logic_error
// for an object type that has no tables.

#include <cstdint>
#include <string>

std::wstring ObjectTypeTablePrefix(int32_t objectType);  // "fact", "dim", ...
std::wstring ObjectTypeTableInitials(int32_t objectType);  // "f", "d", "om", ...
std::wstring GetMetaTabTableName(int32_t objectType);  // "qx_fact_tab"
std::wstring GetMetaColTableName(int32_t objectType);  // "qx_fact_col"
std::wstring GetMetaTabTableColumnPrefix(int32_t objectType);  // "ft"
std::wstring GetMetaColTableColumnPrefix(int32_t objectType);  // "fc"
