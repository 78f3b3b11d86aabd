/*
 * Declares the row, the interface and the single implementation for reading alias views. The
 * column list shapes the row type, and the row type in turn supplies the SELECT list of both
 * lookups, so a column is added or removed in one place. Callers can hold the interface alone.
 */
#pragma once
// The alias views of view objects (qx_view_repl): each row belongs to one
// view object, has its own key and names a further view with its target,
// database, schema, order and texts. Read only; one class serves every
// repository database.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Each entry gives the kind and the SQL name of a column, and Text entries also a size. A column
// named here is asked for in every lookup, so it has to exist in each repository database. The
// WHERE clauses in ViewReplTable.cpp spell vr_obj_key and vr_repl_key themselves and must follow a
// renaming.
#define QX_VIEW_REPL_COLUMNS(COLUMN)                                                                                   \
    COLUMN(Integer, vr_obj_key)                                                                                        \
    COLUMN(Integer, vr_repl_key)                                                                                       \
    COLUMN(Text, vr_view_name, 256)                                                                                    \
    COLUMN(Integer, vr_target_key)                                                                                     \
    COLUMN(Text, vr_schema, 64)                                                                                        \
    COLUMN(Text, vr_database, 64)                                                                                      \
    COLUMN(Text, vr_description, 4000)                                                                                 \
    COLUMN(Text, vr_active, 1)                                                                                         \
    COLUMN(Integer, vr_order)                                                                                          \
    COLUMN(Timestamp, vr_created)                                                                                      \
    COLUMN(Timestamp, vr_updated)                                                                                      \
    COLUMN(Timestamp, vr_dbcreated_dt)                                                                                 \
    COLUMN(Timestamp, vr_dbmodified_dt)                                                                                \
    COLUMN(Text, vr_view_where, 4000)                                                                                  \
    COLUMN(Text, vr_type_ind, 1)                                                                                       \
    COLUMN(Text, vr_attributes, 4000)                                                                                  \
    COLUMN(Text, vr_lock_mode, 24)

struct ViewReplTableRow {
    QX_DAO_ROW(ViewReplTableRow, QX_VIEW_REPL_COLUMNS)
};

class IViewReplTable {
public:
    virtual ~IViewReplTable() = default;
    // The aliases of a view object, in the database's order.
    virtual RowSet<ViewReplTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // Looks up by the alias's own key, not by the view object's. Both keys are plain int32_t, so
    // the compiler does not notice when they are mixed up. The result is empty when no row has the
    // key.
    virtual RowSet<ViewReplTableRow> GetByReplKey(int32_t replKey) = 0;
};

// Has no variants by database because both lookups are plain SELECTs with one comparison and make
// no new keys.
class ViewReplTable : public RepositoryBoundTable<IViewReplTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ViewReplTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<ViewReplTableRow> GetByReplKey(int32_t replKey) override;
};

}  // namespace Quorix::Dao
