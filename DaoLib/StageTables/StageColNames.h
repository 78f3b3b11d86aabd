#pragma once
// The stage columns of one stage object that are loaded from a source column
// of a given name, with the object's type and name.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_STAGE_COL_NAME_COLUMNS(COLUMN)                                                                              \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Text, sc_col_name, 64)

struct StageColNameRow {
    QX_DAO_ROW(StageColNameRow, QX_STAGE_COL_NAME_COLUMNS)
};

class IStageColNames {
public:
    virtual ~IStageColNames() = default;
    // One row per column of the object whose source column has the name
    // (case-blind); the object needs its stage table and object rows.
    virtual RowSet<StageColNameRow> GetBySourceColumn(int32_t objectKey, const std::wstring& sourceColumn) = 0;
};

class StageColNames : public RepositoryBoundTable<IStageColNames> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<StageColNameRow> GetBySourceColumn(int32_t objectKey, const std::wstring& sourceColumn) override;
};

}  // namespace Quorix::Dao
