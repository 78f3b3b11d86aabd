/*
 * Ties a wide settings row to two operations on it: reading it whole and changing three of its
 * keys. One column list defines the row type, whose columns the read selects, while the update
 * names its columns directly in its own SQL. Both address rows by ct_obj_key, so the caller must
 * know the cube object's key first. The update returns nothing and does not refresh rows already
 * read; read again to see the new keys.
 */
#pragma once
// The table row of cube objects (qx_cube_tab): the cube's names, tables,
// processing, partitioning and documentation settings, and the keys of its
// connection, cube database and source.

#include <cstdint>
#include <optional>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The user of the list supplies COLUMN, which must accept a type and a name for Integer and
// Timestamp, and a size as well for Text. The partitioning dimension and hierarchy are each held
// twice, as key and as name, and the level as number and name;
// UpdateConnectionDatabaseAndSourceKeys touches none of these. ct_partition_initial_value and
// ct_partition_increment_by are Text, so whoever computes with them has to convert them first. The
// entries ending in _ind are one-character Text, not Integer. Keep the backslash on each line but
// the last.
#define QX_CUBE_TAB_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, ct_obj_key)                                                                                        \
    COLUMN(Integer, ct_connect_key)                                                                                    \
    COLUMN(Integer, ct_db_key)                                                                                         \
    COLUMN(Integer, ct_src_key)                                                                                        \
    COLUMN(Text, ct_cube_name, 64)                                                                                     \
    COLUMN(Text, ct_as_cube_name, 4000)                                                                                \
    COLUMN(Text, ct_description, 4000)                                                                                 \
    COLUMN(Text, ct_fact_table, 4000)                                                                                  \
    COLUMN(Text, ct_source_table, 4000)                                                                                \
    COLUMN(Text, ct_default_measure, 4000)                                                                             \
    COLUMN(Integer, ct_size)                                                                                           \
    COLUMN(Text, ct_agg_prefix, 4000)                                                                                  \
    COLUMN(Text, ct_visible_ind, 1)                                                                                    \
    COLUMN(Text, ct_source_filter, 4000)                                                                               \
    COLUMN(Text, ct_processing_ind, 1)                                                                                 \
    COLUMN(Text, ct_stop_on_err_ind, 1)                                                                                \
    COLUMN(Integer, ct_key_error_limit)                                                                                \
    COLUMN(Text, ct_key_error_log, 4000)                                                                               \
    COLUMN(Timestamp, ct_processed)                                                                                    \
    COLUMN(Timestamp, ct_created)                                                                                      \
    COLUMN(Timestamp, ct_updated)                                                                                      \
    COLUMN(Text, ct_status, 1)                                                                                         \
    COLUMN(Integer, ct_measure_count)                                                                                  \
    COLUMN(Integer, ct_dim_count)                                                                                      \
    COLUMN(Integer, ct_parallel)                                                                                       \
    COLUMN(Text, ct_drill_through_ind, 1)                                                                              \
    COLUMN(Text, ct_drill_filter, 4000)                                                                                \
    COLUMN(Text, ct_process_method, 64)                                                                                \
    COLUMN(Text, ct_process_dim_ind, 1)                                                                                \
    COLUMN(Text, ct_partition_strategy, 64)                                                                            \
    COLUMN(Integer, ct_partition_by_dim_key)                                                                           \
    COLUMN(Integer, ct_partition_by_hie_key)                                                                           \
    COLUMN(Integer, ct_partition_by_level_number)                                                                      \
    COLUMN(Text, ct_partition_by_dim_name, 4000)                                                                       \
    COLUMN(Text, ct_partition_by_hie_name, 4000)                                                                       \
    COLUMN(Text, ct_partition_by_level_name, 4000)                                                                     \
    COLUMN(Text, ct_partition_rule, 4000)                                                                              \
    COLUMN(Text, ct_partition_value_type, 64)                                                                          \
    COLUMN(Text, ct_partition_initial_value, 256)                                                                      \
    COLUMN(Text, ct_partition_increment_by, 256)                                                                       \
    COLUMN(Text, ct_partition_default_ind, 1)                                                                          \
    COLUMN(Integer, ct_partition_max_auto)                                                                             \
    COLUMN(Integer, ct_partition_historic)                                                                             \
    COLUMN(Text, ct_attributes, 4000)                                                                                  \
    COLUMN(Text, ct_gen_spec, 4000)                                                                                    \
    COLUMN(Text, ct_doc_1, 4000)                                                                                       \
    COLUMN(Text, ct_doc_2, 4000)                                                                                       \
    COLUMN(Text, ct_doc_3, 4000)                                                                                       \
    COLUMN(Text, ct_doc_4, 4000)                                                                                       \
    COLUMN(Text, ct_doc_5, 4000)                                                                                       \
    COLUMN(Text, ct_doc_6, 4000)                                                                                       \
    COLUMN(Text, ct_doc_7, 4000)                                                                                       \
    COLUMN(Text, ct_doc_8, 4000)                                                                                       \
    COLUMN(Text, ct_doc_9, 4000)                                                                                       \
    COLUMN(Text, ct_doc_10, 4000)                                                                                      \
    COLUMN(Text, ct_doc_11, 4000)                                                                                      \
    COLUMN(Text, ct_doc_12, 4000)                                                                                      \
    COLUMN(Text, ct_doc_13, 4000)                                                                                      \
    COLUMN(Text, ct_doc_14, 4000)                                                                                      \
    COLUMN(Text, ct_doc_15, 4000)                                                                                      \
    COLUMN(Text, ct_doc_16, 4000)

// Of these columns CubeTabTable writes only ct_connect_key, ct_db_key and ct_src_key; the rest it
// just reads. ct_updated is among the latter: the SET clause leaves it out when the keys change.
struct CubeTabTableRow {
    // A column added to the list reaches this type, and through SelectColumnList the SELECT,
    // without further edits; the table itself must have the column, or the read fails.
    QX_DAO_ROW(CubeTabTableRow, QX_CUBE_TAB_COLUMNS)
};

// A cube is addressed by its object key throughout; there is no lookup by ct_cube_name.
class ICubeTabTable {
public:
    // Virtual so that deleting a table through this interface runs the destructor of the
    // implementing class.
    virtual ~ICubeTabTable() = default;
    // Answers a row set, not a single row, so a key without a row shows as an empty set. The
    // caller must allow for that before it takes the first row.
    virtual RowSet<CubeTabTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // Sets the keys given and leaves the others; with none given nothing is
    // sent.
    virtual void UpdateConnectionDatabaseAndSourceKeys(int32_t objectKey, const std::optional<int32_t>& connectKey,
                                                       const std::optional<int32_t>& databaseKey,
                                                       const std::optional<int32_t>& sourceKey) = 0;
};

// Both statements are written alike for each repository type, so no dialect is asked for here,
// unlike in CubeDimTable. Constructors are inherited and no fields are declared, so what a table
// is bound to comes entirely from the base.
class CubeTabTable : public RepositoryBoundTable<ICubeTabTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // The key is an integer, so it goes into the statement without quoting.
    RowSet<CubeTabTableRow> GetByObjectKey(int32_t objectKey) override;
    // Since an empty optional leaves its column alone, this method cannot set a key to NULL; a
    // value of 0 is written as 0. The keys given go out in a single UPDATE, so they change
    // together or not at all. An objectKey that matches no row updates none.
    void UpdateConnectionDatabaseAndSourceKeys(int32_t objectKey, const std::optional<int32_t>& connectKey,
                                               const std::optional<int32_t>& databaseKey,
                                               const std::optional<int32_t>& sourceKey) override;
};

}  // namespace Quorix::Dao
