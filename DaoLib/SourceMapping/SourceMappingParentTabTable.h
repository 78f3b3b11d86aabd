#pragma once
// A source mapping's table-level settings applied to its parent object and
// taken off again: the parent's row in its object table (generation
// specification, where clause, procedure keys) and its attribute rows in
// qx_table_attributes ('P' generation parameters, 'A' automatic additions,
// 'C' custom generation specification, 'L' template links). The same on
// every database.

#include <cstdint>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The object key and the build and update procedure keys of an object's
// row; the column names carry the prefix of the object's table.
struct SourceMappingParentTabTableRow {
    IntegerColumn objectKey;
    IntegerColumn buildKey;
    IntegerColumn updateKey;

    static ColumnDescriptors GetColumnDescriptors(SourceMappingParentTabTableRow& row, std::wstring_view prefix);
};

// An object type without metadata tables throws std::logic_error before
// anything is sent. Each operation's statements take effect together, and
// each runs only while the one before it changed a row.
class ISourceMappingParentTabTable {
public:
    virtual ~ISourceMappingParentTabTable() = default;
    virtual RowSet<SourceMappingParentTabTableRow> GetByObjectKey(int32_t objectTypeKey, int32_t objectKey) = 0;
    // Empties the object's generation specification, where clause and
    // procedure keys, its 'P', 'A' and 'C' texts that mappings fill, and its
    // update and custom template links; other links stay. False at the first
    // of these rows the object lacks.
    virtual bool ClearSourceMapping(int32_t objectTypeKey, int32_t objectKey) = 0;
    // Gives the object the mapping's generation specification and where
    // clause (procedure keys 0), its 'P', 'A' and 'C' texts and its update
    // and custom template links, each in the slot of its kind or else the
    // first free one; rows the object lacks are added. False, with nothing
    // changed, when the object has no row or the mapping is not the
    // object's.
    virtual bool ApplySourceMapping(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) = 0;
};

class SourceMappingParentTabTable : public RepositoryBoundTable<ISourceMappingParentTabTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<SourceMappingParentTabTableRow> GetByObjectKey(int32_t objectTypeKey, int32_t objectKey) override;
    bool ClearSourceMapping(int32_t objectTypeKey, int32_t objectKey) override;
    bool ApplySourceMapping(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) override;
};

}  // namespace Quorix::Dao
