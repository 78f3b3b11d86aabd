#pragma once
// One column of a row type: its name in the SELECT list and the row member
// its value is fetched into. A row type's list gives both the SELECT list and
// the bind ordinals, in the same order.

#include <cstdint>
#include <string>
#include <vector>

#include "rdbms/IDataType.h"

namespace Quorix::Dao {

struct ColumnDescriptor {
    std::wstring columnName;
    Rdbms::IDataType* buffer = nullptr;  // a member of the row, not owned
    std::uint64_t width = 1;  // items: 1 for scalars, characters for text
    std::int32_t truncation = 0;

    bool operator==(const ColumnDescriptor&) const = default;
};

using ColumnDescriptors = std::vector<ColumnDescriptor>;

}  // namespace Quorix::Dao
