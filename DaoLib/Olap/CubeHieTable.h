/*
 * Describes a hierarchy row and the one lookup that answers such rows. The column list shapes
 * CubeHieTableRow, and CubeHieTable selects that type's columns for callers of ICubeHieTable.
 * Nothing here writes to the table.
 */
#pragma once
// The hierarchies of the dimensions of cube objects (qx_cube_hie).

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The lookup filters on ch_obj_key, ch_name and ch_dim_key. Renaming one of them here means
// changing the SQL text in GetByObjectKeyAndName too, which the compiler does not check.
#define QX_CUBE_HIE_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, ch_dim_key)                                                                                        \
    COLUMN(Integer, ch_obj_key)                                                                                        \
    COLUMN(Integer, ch_hie_key)                                                                                        \
    COLUMN(Integer, ch_src_dim_key)                                                                                    \
    COLUMN(Integer, ch_src_hie_key)                                                                                    \
    COLUMN(Text, ch_name, 4000)                                                                                        \
    COLUMN(Text, ch_description, 4000)                                                                                 \
    COLUMN(Text, ch_attributes, 4000)                                                                                  \
    COLUMN(Text, ch_gen_spec, 4000)                                                                                    \
    COLUMN(Text, ch_active, 1)                                                                                         \
    COLUMN(Integer, ch_order)

// ch_dim_key tells which dimension a row belongs to, which matters when the lookup ran without a
// dimension and mixes rows of several.
struct CubeHieTableRow {
    QX_DAO_ROW(CubeHieTableRow, QX_CUBE_HIE_COLUMNS)
};

class ICubeHieTable {
public:
    virtual ~ICubeHieTable() = default;
    // The object's hierarchies whose name is LIKE the pattern (its "%" and
    // "_" are wildcards; case as the repository's collation has it), within
    // the dimension when one is given.
    virtual RowSet<CubeHieTableRow> GetByObjectKeyAndName(int32_t objectKey, const std::wstring& namePattern,
                                                          const std::optional<int32_t>& dimensionKey) = 0;
};

// Consults no dialect: the LIKE and the key comparisons are written the same for each repository
// type.
class CubeHieTable : public RepositoryBoundTable<ICubeHieTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // The rows come in no set order, as the SELECT has no ORDER BY; sort by ch_order where order
    // counts.
    RowSet<CubeHieTableRow> GetByObjectKeyAndName(int32_t objectKey, const std::wstring& namePattern,
                                                  const std::optional<int32_t>& dimensionKey) override;
};

}  // namespace Quorix::Dao
