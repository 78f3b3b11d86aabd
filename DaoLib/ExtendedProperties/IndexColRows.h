#pragma once
// The rows of the index columns (qx_index_col) and of their versions
// (qx_index_col_v, the same columns after ic_version_no), records of their
// values and the conditions on their keys. A column of an index is
// identified by the index key and its position in the index; it also
// carries the key of the table object the index belongs to.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"

namespace Quorix::Dao {

// ic_include_flag 'Y': an included (non-key) column; 'N', empty or NULL: a
// key column.
#define QX_INDEX_COL_COLUMNS(COLUMN)                                                                                   \
    COLUMN(Integer, ic_obj_key)                                                                                        \
    COLUMN(Integer, ic_index_key)                                                                                      \
    COLUMN(Integer, ic_column_no)                                                                                      \
    COLUMN(Text, ic_column, 64)                                                                                        \
    COLUMN(Text, ic_foreign_table, 64)                                                                                 \
    COLUMN(Text, ic_foreign_column, 64)                                                                                \
    COLUMN(Text, ic_column_order, 64)                                                                                  \
    COLUMN(Text, ic_table, 64)                                                                                         \
    COLUMN(Text, ic_include_flag, 1)

#define QX_INDEX_COL_V_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Integer, ic_version_no)                                                                                     \
    QX_INDEX_COL_COLUMNS(COLUMN)

struct IndexColTableRow {
    QX_DAO_ROW(IndexColTableRow, QX_INDEX_COL_COLUMNS)
};

struct IndexColVTableRow {
    QX_DAO_ROW(IndexColVTableRow, QX_INDEX_COL_V_COLUMNS)
};

// The values of one index column, members named after their columns.
struct IndexColValues {
    QX_DAO_ROW_VALUES(QX_INDEX_COL_COLUMNS)
};

// The values of one index column in one version.
struct IndexColVersionValues {
    QX_DAO_ROW_VALUES(QX_INDEX_COL_V_COLUMNS)
};

// The conditions on an index column's keys, alike in the live table and in the
// versions.
namespace IndexColKeys {
inline std::wstring ObjectKeyIs(int32_t objectKey)
{
    return L"ic_obj_key = " + std::to_wstring(objectKey);
}

inline std::wstring IndexKeyIs(int32_t indexKey)
{
    return L"ic_index_key = " + std::to_wstring(indexKey);
}
}  // namespace IndexColKeys

}  // namespace Quorix::Dao
