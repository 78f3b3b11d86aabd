/*
 * Answers questions about object type codes: their names and what objects of each type can do. The
 * predicates are fixed code ranges and lists and keep no state. GetObjectTypeName instead reads
 * the published settings, so its answer can change when these are replaced, and SupportsComments
 * first has the database type resolved.
 */
#include "common/ObjectTypes.h"

#include <algorithm>
#include <array>

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"

namespace {

// The position is the object type code, so entries must not be moved or left out; codes 0 and 33
// have an empty name.
constexpr std::array<const char*, 34> BuiltInNames = {
    "",
    "Procedure",
    "KPI Fact Table",
    "Host Script",
    "Template",
    "Fact Table",
    "Dimension",
    "Stage Table",
    "Load Table",
    "Aggregate",
    "Index",
    "Connection",
    "Dimension View",
    "Export",
    "Group",
    "Cube",
    "Cube Virtual",
    "Report",
    "View",
    "File",
    "Join Index",
    "Retro",
    "Retro Copy",
    "OLAP Cube",
    "OLAP Dimension",
    "OLAP Role",
    "Data Store",
    "EDW 3NF",
    "Hub",
    "Satellite",
    "Link",
    "CUSTOM 1",
    "CUSTOM 2",
    "",
};

constexpr std::array<int32_t, 11> SourceMappedObjectTypes = {5, 6, 7, 9, 26, 27, 28, 29, 30, 31, 32};

bool InRange(int32_t value, int32_t low, int32_t high)
{
    return value >= low && value <= high;
}

bool IsDataVaultOrStoreType(int32_t objectType)
{
    return InRange(objectType, 26, 32);
}

std::string NameAt(const std::vector<std::string>& names, int32_t index)
{
    // A negative index becomes a huge unsigned number and so yields the empty text, like one past
    // the end.
    return static_cast<std::size_t>(index) < names.size() ? names[index] : std::string();
}

}  // namespace

std::string BuiltInObjectTypeName(int32_t objectType)
{
    return InRange(objectType, 0, 33) ? BuiltInNames[objectType] : "";
}

std::string GetObjectTypeName(int32_t objectType)
{
    if (!InRange(objectType, 1, 33))
        return std::to_string(objectType);
    // Both lookups use one snapshot, so the two name arrays belong together. While they are empty,
    // as before the first initialisation, codes 1 to 33 give an empty text.
    const auto settings = GetMetaSettings();
    std::string custom = NameAt(settings->CustomObjectTypeNames, objectType);
    if (!custom.empty() && custom != "Unused")
        return custom;
    return NameAt(settings->ObjectTypeNames, objectType);
}

bool IsTableObjectType(int32_t objectType)
{
    // Accepts 2, 5 to 9, 20 to 22 and 26 to 32.
    return objectType == 2 || InRange(objectType, 5, 9) || InRange(objectType, 20, 22) ||
        IsDataVaultOrStoreType(objectType);
}

bool IsTableOrIndexObjectType(int32_t objectType)
{
    return objectType == 10 || IsTableObjectType(objectType);
}

bool IsTableObjectTypeExceptJoinIndex(int32_t objectType)
{
    return objectType != 20 && IsTableObjectType(objectType);
}

bool IsViewObjectType(int32_t objectType)
{
    return objectType == 12 || objectType == 18;
}

bool HasJoinFlagColumn(int32_t objectType)
{
    switch (objectType) {
    case 5:
    case 6:
    case 7:
    case 9:
    case 18:
    case 20:
    case 21:
    case 26:
    case 27: return true;
    default: return false;
    }
}

bool SupportsComments(int32_t databaseType, int32_t objectType)
{
    // Resolved first, because 0 would otherwise pass the test for types 11 and 12 unexamined.
    const int32_t type = ResolveMetaDatabaseType(databaseType);
    if (type == 11 || type == 12)
        return false;
    switch (objectType) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 12:
    case 18:
    case 21:
    case 22: return true;
    // Adds 26 to 32; a join index (20) or an export (13) gets false.
    default: return IsDataVaultOrStoreType(objectType);
    }
}

bool SupportsPartitioning(int32_t objectType, int32_t databaseType)
{
    // Database type 8 accepts every object type, while 2, 3 and 5 accept only type 5. The database
    // type is taken as given, so 0 yields false.
    return (objectType == 5 && (databaseType == 2 || databaseType == 3 || databaseType == 5)) || databaseType == 8;
}

std::span<const int32_t> GetSourceMappedObjectTypes()
{
    // The span points at a constant array that lasts as long as the program, so callers may keep
    // it.
    return SourceMappedObjectTypes;
}

// The database type comes first here but second in SupportsPartitioning; both are int32_t, so
// swapped arguments would compile.
bool IsSourceMappedObjectType(int32_t databaseType, int32_t objectType)
{
    if (databaseType == 9 || databaseType == 12)
        return false;
    return std::ranges::find(SourceMappedObjectTypes, objectType) != SourceMappedObjectTypes.end();
}
