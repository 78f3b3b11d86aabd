#pragma once
// The hierarchies of OLAP dimensions (qx_olap_dim_hie). A hierarchy belongs
// to the dimension whose qx_olap_dim row carries its object key; that row
// is found by the dimension's name and source table.

#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OLAP_DIM_HIE_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, odh_hie_key)                                                                                       \
    COLUMN(Integer, odh_obj_key)                                                                                       \
    COLUMN(Integer, odh_src_hie_key)                                                                                   \
    COLUMN(Text, odh_hie_name, 64)                                                                                     \
    COLUMN(Text, odh_as_hie_name, 4000)                                                                                \
    COLUMN(Text, odh_description, 4000)                                                                                \
    COLUMN(Text, odh_all_name, 4000)                                                                                   \
    COLUMN(Text, odh_display_folder, 4000)                                                                             \
    COLUMN(Text, odh_dup_ind, 1)                                                                                       \
    COLUMN(Text, odh_keys_unique_ind, 1)                                                                               \
    COLUMN(Text, odh_names_unique_ind, 1)                                                                              \
    COLUMN(Integer, odh_order)

struct OlapDimHieTableRow {
    QX_DAO_ROW(OlapDimHieTableRow, QX_OLAP_DIM_HIE_COLUMNS)
};

class IOlapDimHieTable {
public:
    virtual ~IOlapDimHieTable() = default;
    // The hierarchies of the name in the dimension of the name and source
    // table, all three case-blind. Two dimensions of that name and source
    // table make the repository refuse the statement.
    virtual RowSet<OlapDimHieTableRow> GetByDimensionNameSourceTableAndName(const std::wstring& dimensionName,
                                                                            const std::wstring& sourceTable,
                                                                            const std::wstring& hierarchyName) = 0;
};

class OlapDimHieTable : public RepositoryBoundTable<IOlapDimHieTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<OlapDimHieTableRow> GetByDimensionNameSourceTableAndName(const std::wstring& dimensionName,
                                                                    const std::wstring& sourceTable,
                                                                    const std::wstring& hierarchyName) override;
};

}  // namespace Quorix::Dao
