/*
 * Sorts object type numbers by fixed lists and ranges, so a new type has to be entered here by
 * hand.
 */
#include "DaoLib/CrossTable/ObjectTypeKinds.h"

namespace Quorix::Dao {

bool HasSourcedColumnTable(int32_t objectType)
{
    switch (objectType) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 9:
    case 12:
    case 13:
    case 18:
    case 20:
    case 21:
    case 22: return true;
    // Both ends count: 32 passes, 33 does not, though UnhandledTypeKind knows it.
    default: return objectType >= 26 && objectType <= 32;
    }
}

std::wstring UnhandledTypeKind(int32_t objectType)
{
    const bool known = (objectType >= 1 && objectType <= 33) || objectType == SourceMappingType;
    return known ? L"invalid in this context" : L"unknown";
}

}  // namespace Quorix::Dao
