#pragma once
// The source tables named by the columns of one stage table that are
// objects of the repository, each with its object type.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_STAGE_COL_SOURCE_TABLE_COLUMNS(COLUMN)                                                                      \
    COLUMN(Text, sc_src_table, 64)                                                                                     \
    COLUMN(Integer, oo_type_key)

struct StageColSourceTableRow {
    QX_DAO_ROW(StageColSourceTableRow, QX_STAGE_COL_SOURCE_TABLE_COLUMNS)
};

class IStageColSourceTables {
public:
    virtual ~IStageColSourceTables() = default;
    // Each distinct pair of source table (as the column writes it) and type
    // of an object of that name, compared case-blind.
    virtual RowSet<StageColSourceTableRow> GetByObjectKey(int32_t objectKey) = 0;
};

class StageColSourceTables : public RepositoryBoundTable<IStageColSourceTables> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<StageColSourceTableRow> GetByObjectKey(int32_t objectKey) override;
};

}  // namespace Quorix::Dao
