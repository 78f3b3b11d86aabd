/*
 * Describes a one-column read of the stage tables: the column macro shapes the row, the interface
 * offers the read, and the repository-bound class runs it on the statement it is given.
 */
#pragma once
// The object keys of every stage table.

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_STAGE_TAB_KEY_COLUMNS(COLUMN) COLUMN(Integer, st_obj_key)

struct StageTabKeyRow {
    QX_DAO_ROW(StageTabKeyRow, QX_STAGE_TAB_KEY_COLUMNS)
};

class IStageTabKeys {
public:
    virtual ~IStageTabKeys() = default;
    virtual RowSet<StageTabKeyRow> List() = 0;
};

class StageTabKeys : public RepositoryBoundTable<IStageTabKeys> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<StageTabKeyRow> List() override;
};

}  // namespace Quorix::Dao
