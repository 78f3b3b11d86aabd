#pragma once
// Object type codes of the repository (1 to 33, and 69 for the source
// mapping), their names and the predicates the rest of the system asks.

#include <cstdint>
#include <span>
#include <string>

// The built-in name of an object type ("Procedure", "KPI Fact Table", ...);
// empty for codes without one.
std::string BuiltInObjectTypeName(int32_t objectType);

// For 1 to 33 the repository-defined name when there is one (not empty and
// not "Unused"), else the built-in name; for any other code the code in
// decimal. Repository-defined names are set with SetObjectTypeName
// (MetaConnectionSettings.h).
std::string GetObjectTypeName(int32_t objectType);

bool IsTableObjectType(int32_t objectType);
bool IsTableOrIndexObjectType(int32_t objectType);
bool IsTableObjectTypeExceptJoinIndex(int32_t objectType);
bool IsViewObjectType(int32_t objectType);
// Whether the object type's metadata column table has a join-flag column.
bool HasJoinFlagColumn(int32_t objectType);

// Whether objects of the type on the database type take comments; 0 stands
// for the repository's database type.
bool SupportsComments(int32_t databaseType, int32_t objectType);
bool SupportsPartitioning(int32_t objectType, int32_t databaseType);

// The fixed list 5, 6, 7, 9, 26, 27, 28, 29, 30, 31, 32.
std::span<const int32_t> GetSourceMappedObjectTypes();
// False on the analysis-services databases (9, 12); otherwise whether the
// object type is in the source-mapped list.
bool IsSourceMappedObjectType(int32_t databaseType, int32_t objectType);
