#pragma once

#include "MetadataModelLib/src/Enumeration.h"

#include <array>
#include <string>

namespace Quorix {

// The eight kinds of change of a table, in the order of the ChangeNode
// variant; each is its own code and value.
inline constexpr std::array<const wchar_t*, 8> ChangeTypeNames = {
    L"TableCreation",        L"TableAdditionalInformationChange",
    L"ColumnOrderChange",    L"ColumnDeletion",
    L"ColumnAddition",       L"ColumnNameChange",
    L"ColumnDataTypeChange", L"ColumnAdditionalInformationChange",
};

// The enumeration "ChangeType", made once on first use and read-only after.
const Enumeration<std::wstring, std::wstring>& ChangeTypeEnum();

}  // namespace Quorix
