#pragma once
// The rows of the index headers (qx_index_header: one row per index that
// the repository defines on a table object) and of their versions
// (qx_index_header_v, the same columns after ih_version_no), records of
// their values and the conditions on their keys. ih_obj_key is the owning
// table's object key, ih_index_key the index's own object key, which
// identifies the row.

#include <cstdint>
#include <string>

#include "DaoLib/CodeCondition.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"
#include "DaoLib/SqlText.h"

namespace Quorix::Dao {

// Letters as the rest of the system writes them: ih_index_type 'P' primary,
// 'B' bitmap, 'H' hash, 'C' the default table index; ih_key_type 'P' on the
// primary index, 'A' on a unique index created as a primary-key constraint;
// ih_active 'N' or NULL inactive; ih_buffer_pool_ind 'K' keep, 'R' recycle,
// 'D' default. ih_rebuild_freq is 'Never', 'Daily', a weekday, 'Start Month'
// or 'End Month'.
#define QX_INDEX_HEADER_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, ih_obj_key)                                                                                        \
    COLUMN(Integer, ih_index_key)                                                                                      \
    COLUMN(Text, ih_index_name, 64)                                                                                    \
    COLUMN(Text, ih_table, 64)                                                                                         \
    COLUMN(Text, ih_schema, 64)                                                                                        \
    COLUMN(Text, ih_description, 256)                                                                                  \
    COLUMN(Text, ih_index_type, 1)                                                                                     \
    COLUMN(Text, ih_partition_type, 1)                                                                                 \
    COLUMN(Text, ih_key_type, 1)                                                                                       \
    COLUMN(Text, ih_foreign_flag, 1)                                                                                   \
    COLUMN(Text, ih_pre_drop_flag, 1)                                                                                  \
    COLUMN(Text, ih_unique, 1)                                                                                         \
    COLUMN(Text, ih_rebuild_freq, 12)                                                                                  \
    COLUMN(Text, ih_active, 1)                                                                                         \
    COLUMN(Timestamp, ih_rebuilt)                                                                                      \
    COLUMN(Timestamp, ih_created)                                                                                      \
    COLUMN(Timestamp, ih_updated)                                                                                      \
    COLUMN(Text, ih_tablespace, 64)                                                                                    \
    COLUMN(Integer, ih_initial_kb)                                                                                     \
    COLUMN(Integer, ih_next_kb)                                                                                        \
    COLUMN(Integer, ih_min_extents)                                                                                    \
    COLUMN(Integer, ih_max_extents)                                                                                    \
    COLUMN(Integer, ih_pct_increase)                                                                                   \
    COLUMN(Text, ih_status, 1)                                                                                         \
    COLUMN(Integer, ih_column_count)                                                                                   \
    COLUMN(Integer, ih_parallel)                                                                                       \
    COLUMN(Text, ih_doc_1, 4000)                                                                                       \
    COLUMN(Text, ih_doc_2, 4000)                                                                                       \
    COLUMN(Text, ih_doc_3, 4000)                                                                                       \
    COLUMN(Text, ih_attributes, 4000)                                                                                  \
    COLUMN(Integer, ih_pct_free)                                                                                       \
    COLUMN(Text, ih_buffer_pool_ind, 1)                                                                                \
    COLUMN(Text, ih_clustered_ind, 1)                                                                                  \
    COLUMN(Text, ih_index_options, 4000)                                                                               \
    COLUMN(Text, ih_index_partition, 4000)                                                                             \
    COLUMN(Text, ih_index_order_by, 4000)                                                                              \
    COLUMN(Text, ih_where, 4000)                                                                                       \
    COLUMN(Integer, ih_pct_free2)                                                                                      \
    COLUMN(Integer, ih_min_pct_used)

#define QX_INDEX_HEADER_V_COLUMNS(COLUMN)                                                                              \
    COLUMN(Integer, ih_version_no)                                                                                     \
    QX_INDEX_HEADER_COLUMNS(COLUMN)

struct IndexHeaderTableRow {
    QX_DAO_ROW(IndexHeaderTableRow, QX_INDEX_HEADER_COLUMNS)
};

struct IndexHeaderVTableRow {
    QX_DAO_ROW(IndexHeaderVTableRow, QX_INDEX_HEADER_V_COLUMNS)
};

// The values of one index header, members named after their columns. An
// absent timestamp is written as NULL.
struct IndexHeaderValues {
    QX_DAO_ROW_VALUES(QX_INDEX_HEADER_COLUMNS)
};

// The values of one index header in one version.
struct IndexHeaderVersionValues {
    QX_DAO_ROW_VALUES(QX_INDEX_HEADER_V_COLUMNS)
};

// The conditions on an index header's keys and key type, alike in the live
// table and in the versions.
namespace IndexHeaderKeys {
inline std::wstring ObjectKeyIs(int32_t objectKey)
{
    return L"ih_obj_key = " + std::to_wstring(objectKey);
}

inline std::wstring IndexKeyIs(int32_t indexKey)
{
    return L"ih_index_key = " + std::to_wstring(indexKey);
}

// The indexes of a key type, compared case-blind; no key type selects the
// indexes without one.
inline std::wstring KeyTypeIs(const std::wstring& keyType, int32_t repositoryType)
{
    return UpperEqualsOrNone(L"ih_key_type", keyType, repositoryType);
}
}  // namespace IndexHeaderKeys

}  // namespace Quorix::Dao
