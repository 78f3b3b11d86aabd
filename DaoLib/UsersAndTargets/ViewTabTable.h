/*
 * Declares the wide row that describes a view object's table, and one lookup for it by object key.
 * The column list is the source of both the row type and, through SelectColumnList, the SELECT
 * text, which keeps the two in step. A lookup fetches the full list, long texts included, even
 * when the caller needs a single name.
 */
#pragma once
// The table row of each view object (qx_view_tab): names, schema, storage
// settings, generation and documentation texts and time stamps. Read only;
// one class serves every repository database.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The list takes a macro as its parameter and applies it to each column, so the same names can be
// expanded for different purposes. All lines but the last end in a backslash: a column added at
// the end needs one on the line before it, and a // comment inside the list would swallow the
// columns that follow. Some names are close but stand for separate columns, such as vt_view_where
// and vt_where, or vt_created and vt_dbcreated_dt. The macro ignores the namespace, so its name
// must be unique among all headers included together.
#define QX_VIEW_TAB_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, vt_obj_key)                                                                                        \
    COLUMN(Text, vt_table_name, 64)                                                                                    \
    COLUMN(Text, vt_display_name, 256)                                                                                 \
    COLUMN(Text, vt_short_name, 22)                                                                                    \
    COLUMN(Text, vt_mnemonic, 4)                                                                                       \
    COLUMN(Text, vt_schema, 64)                                                                                        \
    COLUMN(Text, vt_description, 4000)                                                                                 \
    COLUMN(Text, vt_active, 1)                                                                                         \
    COLUMN(Timestamp, vt_created)                                                                                      \
    COLUMN(Timestamp, vt_updated)                                                                                      \
    COLUMN(Text, vt_tablespace, 64)                                                                                    \
    COLUMN(Integer, vt_initial_kb)                                                                                     \
    COLUMN(Integer, vt_next_kb)                                                                                        \
    COLUMN(Integer, vt_min_extents)                                                                                    \
    COLUMN(Integer, vt_max_extents)                                                                                    \
    COLUMN(Integer, vt_pct_increase)                                                                                   \
    COLUMN(Integer, vt_build_key)                                                                                      \
    COLUMN(Integer, vt_update_key)                                                                                     \
    COLUMN(Text, vt_author, 64)                                                                                        \
    COLUMN(Text, vt_view_where, 4000)                                                                                  \
    COLUMN(Text, vt_type_ind, 1)                                                                                       \
    COLUMN(Timestamp, vt_dbcreated_dt)                                                                                 \
    COLUMN(Timestamp, vt_dbmodified_dt)                                                                                \
    COLUMN(Text, vt_post_fix, 4000)                                                                                    \
    COLUMN(Integer, vt_get_key)                                                                                        \
    COLUMN(Text, vt_artificial_seq, 64)                                                                                \
    COLUMN(Text, vt_gen_spec, 4000)                                                                                    \
    COLUMN(Text, vt_where, 4000)                                                                                       \
    COLUMN(Text, vt_attributes, 4000)                                                                                  \
    COLUMN(Integer, vt_pct_free)                                                                                       \
    COLUMN(Text, vt_buffer_pool_ind, 1)                                                                                \
    COLUMN(Text, vt_doc_1, 4000)                                                                                       \
    COLUMN(Text, vt_doc_2, 4000)                                                                                       \
    COLUMN(Text, vt_doc_3, 4000)                                                                                       \
    COLUMN(Text, vt_doc_4, 4000)                                                                                       \
    COLUMN(Text, vt_doc_5, 4000)                                                                                       \
    COLUMN(Text, vt_doc_6, 4000)                                                                                       \
    COLUMN(Text, vt_doc_7, 4000)                                                                                       \
    COLUMN(Text, vt_doc_8, 4000)                                                                                       \
    COLUMN(Text, vt_doc_9, 4000)                                                                                       \
    COLUMN(Text, vt_doc_10, 4000)                                                                                      \
    COLUMN(Text, vt_doc_11, 4000)                                                                                      \
    COLUMN(Text, vt_doc_12, 4000)                                                                                      \
    COLUMN(Text, vt_doc_13, 4000)                                                                                      \
    COLUMN(Text, vt_doc_14, 4000)                                                                                      \
    COLUMN(Text, vt_doc_15, 4000)                                                                                      \
    COLUMN(Text, vt_doc_16, 4000)                                                                                      \
    COLUMN(Text, vt_primary_index_unique, 1)                                                                           \
    COLUMN(Text, vt_comments, 256)                                                                                     \
    COLUMN(Text, vt_lock_mode, 24)                                                                                     \
    COLUMN(Text, vt_indexspace, 64)

// One row as read from the database. The column list is passed by name, without arguments, and
// QX_DAO_ROW expands it, so no column is written by hand here. A column that a repository database
// lacks would make the whole SELECT fail there, not just leave one value empty.
struct ViewTabTableRow {
    QX_DAO_ROW(ViewTabTableRow, QX_VIEW_TAB_COLUMNS)
};

// What callers need to know of the table. It offers no insert, update or delete, and a new pure
// virtual method here has to be implemented in ViewTabTable before that class can be built again.
class IViewTabTable {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~IViewTabTable() = default;
    // Empty when the object is no view.
    virtual RowSet<ViewTabTableRow> GetByObjectKey(int32_t objectKey) = 0;
};

// The inherited constructors decide how BuildTable in VariantChoice.h makes the object: a class
// that can be built from RepositoryNames gets copies of the table prefix and statement terminator,
// any other class gets the address of the repository descriptor. In the second case the descriptor
// has to live as long as the table may use it.
class ViewTabTable : public RepositoryBoundTable<IViewTabTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // The key is compared with vt_obj_key alone, and the statement sets no order and no limit on
    // rows. A caller that expects a single row should therefore check for an empty result before
    // it reads the first one.
    RowSet<ViewTabTableRow> GetByObjectKey(int32_t objectKey) override;
};

}  // namespace Quorix::Dao
