#pragma once
// The version copies of the typed attribute rows (qx_table_attributes_v):
// the rows of an object under a version number. One class serves every
// repository database.

#include <cstdint>
#include <string>

#include "DaoLib/TableBase.h"
#include "DaoLib/UsersAndTargets/TableAttributesRows.h"

namespace Quorix::Dao {

class ITableAttributesVTable {
public:
    virtual ~ITableAttributesVTable() = default;
    // Every version row of the object, of every version and type, in the
    // database's order.
    virtual RowSet<TableAttributesVTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // Writes the values into the object's row of that version and type, and
    // into no other version's; false when there is none.
    virtual bool Update(int32_t objectKey, int32_t versionNo, const std::wstring& type,
                        const TableAttributesValues& values) = 0;
    // False when the object has no version row.
    virtual bool DeleteByObjectKey(int32_t objectKey) = 0;
};

class TableAttributesVTable : public RepositoryBoundTable<ITableAttributesVTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<TableAttributesVTableRow> GetByObjectKey(int32_t objectKey) override;
    bool Update(int32_t objectKey, int32_t versionNo, const std::wstring& type,
                const TableAttributesValues& values) override;
    bool DeleteByObjectKey(int32_t objectKey) override;
};

}  // namespace Quorix::Dao
