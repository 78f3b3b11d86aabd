#pragma once
// The dimensions an OLAP cube uses (qx_olap_cube_dim): for each, the OLAP
// dimension it stands for and its name within the cube.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OLAP_CUBE_DIM_COLUMNS(COLUMN)                                                                               \
    COLUMN(Integer, ocd_obj_key)                                                                                       \
    COLUMN(Integer, ocd_dim_key)                                                                                       \
    COLUMN(Integer, ocd_cube_dim_key)                                                                                  \
    COLUMN(Text, ocd_aggregation, 24)                                                                                  \
    COLUMN(Text, ocd_description, 4000)                                                                                \
    COLUMN(Text, ocd_hie_name_style, 24)                                                                               \
    COLUMN(Text, ocd_member_name_style, 24)                                                                            \
    COLUMN(Text, ocd_name, 4000)                                                                                       \
    COLUMN(Text, ocd_visible_ind, 1)                                                                                   \
    COLUMN(Text, ocd_process_dim_ind, 1)                                                                               \
    COLUMN(Integer, ocd_order)

struct OlapCubeDimTableRow {
    QX_DAO_ROW(OlapCubeDimTableRow, QX_OLAP_CUBE_DIM_COLUMNS)
};

class IOlapCubeDimTable {
public:
    virtual ~IOlapCubeDimTable() = default;
    virtual RowSet<OlapCubeDimTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // The cube dimensions of the cube object of the name that stand for the
    // OLAP dimension of the name and bear the name within the cube, all
    // case-blind. Two objects or two OLAP dimensions of one name make the
    // repository refuse the statement.
    virtual RowSet<OlapCubeDimTableRow> GetByObjectNameDimensionNameAndName(const std::wstring& objectName,
                                                                            const std::wstring& dimensionName,
                                                                            const std::wstring& name) = 0;
};

class OlapCubeDimTable : public RepositoryBoundTable<IOlapCubeDimTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<OlapCubeDimTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<OlapCubeDimTableRow> GetByObjectNameDimensionNameAndName(const std::wstring& objectName,
                                                                    const std::wstring& dimensionName,
                                                                    const std::wstring& name) override;
};

}  // namespace Quorix::Dao
