#pragma once
// The links of hierarchies (qx_hie_link): each pairs a child column with a
// parent column, for one hierarchy and one object. Read only.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_HIE_LINK_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, hl_hie_key)                                                                                        \
    COLUMN(Integer, hl_obj_key)                                                                                        \
    COLUMN(Integer, hl_child_col_key)                                                                                  \
    COLUMN(Integer, hl_parent_col_key)

struct HieLinkTableRow {
    QX_DAO_ROW(HieLinkTableRow, QX_HIE_LINK_COLUMNS)
};

// Rows come in the database's order.
class IHieLinkTable {
public:
    virtual ~IHieLinkTable() = default;
    virtual RowSet<HieLinkTableRow> GetByHierarchyKey(int32_t hierarchyKey) = 0;
    virtual RowSet<HieLinkTableRow> GetByObjectKey(int32_t objectKey) = 0;
};

class HieLinkTable : public RepositoryBoundTable<IHieLinkTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<HieLinkTableRow> GetByHierarchyKey(int32_t hierarchyKey) override;
    RowSet<HieLinkTableRow> GetByObjectKey(int32_t objectKey) override;

private:
    RowSet<HieLinkTableRow> Select(const std::wstring& condition);
};

}  // namespace Quorix::Dao
