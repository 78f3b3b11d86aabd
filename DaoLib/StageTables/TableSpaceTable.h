#pragma once
// The tablespace of a table-like object, found from its object type and its
// name in the object table of that type.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

class ITableSpaceTable {
public:
    virtual ~ITableSpaceTable() = default;
    // The tablespace of the table of that name (case-blind), the empty text
    // when it has none; no value for a type without an object table here
    // (nothing is sent then) or a name without a row.
    virtual std::optional<std::wstring> GetTablespace(int32_t objectType, const std::wstring& tableName) = 0;
};

class TableSpaceTable : public NameBoundTable<ITableSpaceTable> {
public:
    using NameBoundTable::NameBoundTable;

    std::optional<std::wstring> GetTablespace(int32_t objectType, const std::wstring& tableName) override;
};

}  // namespace Quorix::Dao
