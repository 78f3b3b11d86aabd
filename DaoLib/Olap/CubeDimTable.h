/*
 * Declares one list of columns, a row type made from it, and the interface and class that read and
 * update such rows. The class selects the columns of that row type, so both reads answer the same
 * full set. Callers can work through ICubeDimTable alone, while CubeDimTable holds the SQL. Rows
 * are tied to a cube by cd_obj_key, which all three methods filter on, and to a source dimension
 * in the same table by cd_src_dim_key.
 */
#pragma once
// The dimensions of cube objects (qx_cube_dim): read by cube, found by a
// name pattern, and linked to the same-named dimension of other cubes.

#include <cstdint>
#include <string>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// COLUMN is a macro supplied by the user of the list and applied to each entry, with two arguments
// for Integer and Timestamp and a third, the size, for Text; its definition must take both forms.
// Every line but the last ends in a backslash, so an entry added at the end needs one on the line
// before it, and a // comment inside would swallow the entries after it. cd_order stands between
// cd_doc_8 and cd_doc_9, so the doc entries are not one unbroken run.
#define QX_CUBE_DIM_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, cd_dim_key)                                                                                        \
    COLUMN(Integer, cd_db_key)                                                                                         \
    COLUMN(Integer, cd_src_key)                                                                                        \
    COLUMN(Integer, cd_src_dim_key)                                                                                    \
    COLUMN(Integer, cd_obj_key)                                                                                        \
    COLUMN(Text, cd_dim_name, 4000)                                                                                    \
    COLUMN(Text, cd_key_column, 64)                                                                                    \
    COLUMN(Text, cd_description, 4000)                                                                                 \
    COLUMN(Text, cd_source_table, 4000)                                                                                \
    COLUMN(Text, cd_source_column, 4000)                                                                               \
    COLUMN(Text, cd_all_level_ind, 1)                                                                                  \
    COLUMN(Text, cd_all_caption, 4000)                                                                                 \
    COLUMN(Text, cd_type, 4000)                                                                                        \
    COLUMN(Text, cd_default_member, 4000)                                                                              \
    COLUMN(Text, cd_depends_on, 4000)                                                                                  \
    COLUMN(Text, cd_changing_ind, 1)                                                                                   \
    COLUMN(Text, cd_write_ind, 1)                                                                                      \
    COLUMN(Text, cd_member_keys_unique_ind, 1)                                                                         \
    COLUMN(Text, cd_member_names_unique_ind, 1)                                                                        \
    COLUMN(Text, cd_allow_dup_names_ind, 1)                                                                            \
    COLUMN(Text, cd_source_table_filter, 4000)                                                                         \
    COLUMN(Text, cd_storage_mode, 4000)                                                                                \
    COLUMN(Text, cd_real_time_update_ind, 1)                                                                           \
    COLUMN(Text, cd_virtual_ind, 1)                                                                                    \
    COLUMN(Text, cd_all_member_formula, 4000)                                                                          \
    COLUMN(Timestamp, cd_processed)                                                                                    \
    COLUMN(Timestamp, cd_created)                                                                                      \
    COLUMN(Timestamp, cd_updated)                                                                                      \
    COLUMN(Text, cd_status, 1)                                                                                         \
    COLUMN(Text, cd_process_method, 64)                                                                                \
    COLUMN(Text, cd_attributes, 4000)                                                                                  \
    COLUMN(Text, cd_gen_spec, 4000)                                                                                    \
    COLUMN(Text, cd_doc_1, 4000)                                                                                       \
    COLUMN(Text, cd_doc_2, 4000)                                                                                       \
    COLUMN(Text, cd_doc_3, 4000)                                                                                       \
    COLUMN(Text, cd_doc_4, 4000)                                                                                       \
    COLUMN(Text, cd_doc_5, 4000)                                                                                       \
    COLUMN(Text, cd_doc_6, 4000)                                                                                       \
    COLUMN(Text, cd_doc_7, 4000)                                                                                       \
    COLUMN(Text, cd_doc_8, 4000)                                                                                       \
    COLUMN(Integer, cd_order)                                                                                          \
    COLUMN(Text, cd_doc_9, 4000)                                                                                       \
    COLUMN(Text, cd_doc_10, 4000)                                                                                      \
    COLUMN(Text, cd_doc_11, 4000)                                                                                      \
    COLUMN(Text, cd_doc_12, 4000)                                                                                      \
    COLUMN(Text, cd_doc_13, 4000)                                                                                      \
    COLUMN(Text, cd_doc_14, 4000)                                                                                      \
    COLUMN(Text, cd_doc_15, 4000)                                                                                      \
    COLUMN(Text, cd_doc_16, 4000)

// One dimension as the reads answer it. cd_src_dim_key holds a cd_dim_key of this same table once
// UpdateSourceDimensionKey has found a match, and NULL after it found none.
struct CubeDimTableRow {
    // The list is passed by its bare name, so that the macro can expand it with a COLUMN of its
    // own.
    QX_DAO_ROW(CubeDimTableRow, QX_CUBE_DIM_COLUMNS)
};

// The two reads change nothing. The update returns no count, so a caller that must know whether a
// link was set has to read the rows again.
class ICubeDimTable {
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~ICubeDimTable() = default;
    // All dimensions of one cube. The statement has no ORDER BY, so the row order is up to the
    // database and a caller that needs the order of cd_order must sort by it; a key without
    // dimensions answers no rows.
    virtual RowSet<CubeDimTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // The cube's dimensions whose name is LIKE the pattern (its "%" and "_"
    // are wildcards; case as the repository's collation has it).
    virtual RowSet<CubeDimTableRow> GetByObjectKeyAndDimensionName(int32_t objectKey,
                                                                   const std::wstring& namePattern) = 0;
    // Points the cube's dimensions of the name (case-blind) at the lowest
    // key among the same-named dimensions of the listed cubes, NULL when
    // none has one. No listed cube changes nothing.
    virtual void UpdateSourceDimensionKey(const std::vector<int32_t>& sourceObjectKeys, int32_t objectKey,
                                          const std::wstring& dimensionName) = 0;
};

// One class serves every repository type: where a dialect matters it is looked up at run time from
// the repository's type, not fixed by a subclass as in CubeDbTable.
class CubeDimTable : public RepositoryBoundTable<ICubeDimTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<CubeDimTableRow> GetByObjectKey(int32_t objectKey) override;
    // Since "_" stands for any one character, "Sales_EU" finds "SalesXEU" too; a pattern without
    // wildcards must match the whole name.
    RowSet<CubeDimTableRow> GetByObjectKeyAndDimensionName(int32_t objectKey, const std::wstring& namePattern) override;
    // The search for the lowest key and the write are one UPDATE, so no key passes through the
    // caller. The column names in the sub-select bind to its own rows, not to the row being
    // updated, so every updated row gets the same key. When the cube itself is listed as a source,
    // a dimension can end up pointing at itself.
    void UpdateSourceDimensionKey(const std::vector<int32_t>& sourceObjectKeys, int32_t objectKey,
                                  const std::wstring& dimensionName) override;
};

}  // namespace Quorix::Dao
