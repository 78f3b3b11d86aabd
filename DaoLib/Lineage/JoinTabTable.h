/*
 * A single column list defines the row type, and the query takes its select list from that type,
 * so the two cannot drift apart. The abstract interface is what callers use; the class under it
 * turns each call into one SQL statement on the repository it is bound to. Both operations find
 * their row by object key alone. The class declares no fields of its own and the update returns
 * nothing, so a row read earlier keeps its old times, and a caller who wants the new ones must
 * read again.
 */
#pragma once
// The table rows of join indexes (qx_join_tab), on Teradata repositories:
// a join's row, and stamping its database creation and change times.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Adding an entry extends both JoinTabTableRow and the SELECT built from it, so the column has to
// exist in qx_join_tab, or the read fails for every key. Each entry but the last ends in a
// backslash; an entry added at the end needs one on the line before it. The numbered jt_doc
// columns are not in one block: 1 to 8 stand before jt_attributes and 9 to 16 after
// jt_buffer_pool_ind, so look for them by name and not by position. jt_obj_key and the two jt_db
// timestamps are also written by hand in the statements and must be renamed there as well.
#define QX_JOIN_TAB_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, jt_obj_key)                                                                                        \
    COLUMN(Text, jt_table_name, 64)                                                                                    \
    COLUMN(Text, jt_display_name, 256)                                                                                 \
    COLUMN(Text, jt_short_name, 22)                                                                                    \
    COLUMN(Text, jt_mnemonic, 4)                                                                                       \
    COLUMN(Text, jt_schema, 64)                                                                                        \
    COLUMN(Text, jt_description, 4000)                                                                                 \
    COLUMN(Text, jt_active, 1)                                                                                         \
    COLUMN(Timestamp, jt_created)                                                                                      \
    COLUMN(Timestamp, jt_updated)                                                                                      \
    COLUMN(Text, jt_tablespace, 64)                                                                                    \
    COLUMN(Integer, jt_initial_kb)                                                                                     \
    COLUMN(Integer, jt_next_kb)                                                                                        \
    COLUMN(Integer, jt_min_extents)                                                                                    \
    COLUMN(Integer, jt_max_extents)                                                                                    \
    COLUMN(Integer, jt_pct_increase)                                                                                   \
    COLUMN(Integer, jt_build_key)                                                                                      \
    COLUMN(Integer, jt_update_key)                                                                                     \
    COLUMN(Text, jt_author, 64)                                                                                        \
    COLUMN(Text, jt_type_ind, 1)                                                                                       \
    COLUMN(Timestamp, jt_dbcreated_dt)                                                                                 \
    COLUMN(Timestamp, jt_dbmodified_dt)                                                                                \
    COLUMN(Text, jt_post_fix, 4000)                                                                                    \
    COLUMN(Text, jt_gen_spec, 4000)                                                                                    \
    COLUMN(Text, jt_doc_1, 4000)                                                                                       \
    COLUMN(Text, jt_doc_2, 4000)                                                                                       \
    COLUMN(Text, jt_doc_3, 4000)                                                                                       \
    COLUMN(Text, jt_doc_4, 4000)                                                                                       \
    COLUMN(Text, jt_doc_5, 4000)                                                                                       \
    COLUMN(Text, jt_doc_6, 4000)                                                                                       \
    COLUMN(Text, jt_doc_7, 4000)                                                                                       \
    COLUMN(Text, jt_doc_8, 4000)                                                                                       \
    COLUMN(Text, jt_attributes, 4000)                                                                                  \
    COLUMN(Integer, jt_pct_free)                                                                                       \
    COLUMN(Text, jt_buffer_pool_ind, 1)                                                                                \
    COLUMN(Text, jt_doc_9, 4000)                                                                                       \
    COLUMN(Text, jt_doc_10, 4000)                                                                                      \
    COLUMN(Text, jt_doc_11, 4000)                                                                                      \
    COLUMN(Text, jt_doc_12, 4000)                                                                                      \
    COLUMN(Text, jt_doc_13, 4000)                                                                                      \
    COLUMN(Text, jt_doc_14, 4000)                                                                                      \
    COLUMN(Text, jt_doc_15, 4000)                                                                                      \
    COLUMN(Text, jt_doc_16, 4000)                                                                                      \
    COLUMN(Text, jt_where, 4000)                                                                                       \
    COLUMN(Text, jt_primary_index_unique, 1)                                                                           \
    COLUMN(Text, jt_comments, 256)                                                                                     \
    COLUMN(Text, jt_indexspace, 64)

// A snapshot of one row as the query found it. It carries two pairs of times: jt_created with
// jt_updated, and jt_dbcreated_dt with jt_dbmodified_dt; the update below touches just the second
// pair.
struct JoinTabTableRow {
    QX_DAO_ROW(JoinTabTableRow, QX_JOIN_TAB_COLUMNS)
};

// Separates callers from the SQL, so they can depend on these two operations without knowing the
// class that runs them. An operation added here must also be implemented in JoinTabTable, which
// otherwise becomes abstract and can no longer be created.
class IJoinTabTable {
public:
    // Needed because implementations may be deleted through a pointer to this interface; without a
    // virtual destructor that would be undefined behaviour.
    virtual ~IJoinTabTable() = default;
    // Returns a row set and not a single row, so a key that matches nothing shows up as a set
    // without rows. The caller has to check for that before using the first row.
    virtual RowSet<JoinTabTableRow> GetByObjKey(int32_t objKey) = 0;
    // Sets the change time to the database's current time, and the creation
    // time too while it has none; jt_created and jt_updated stay.
    virtual void UpdateDbTimestampsByObjKey(int32_t objKey) = 0;
};

// Inherits the constructors of the base, so it is created bound to a repository, and takes the
// table name and statement handling from there.
class JoinTabTable : public RepositoryBoundTable<IJoinTabTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    // Selects by equality on jt_obj_key without a sort order. The statement does not limit the
    // result to one row, so that depends on the key being unique in the table.
    RowSet<JoinTabTableRow> GetByObjKey(int32_t objKey) override;
    // Matches by jt_obj_key as the read does. In SQL an UPDATE that finds no row changes nothing,
    // and this method checks no row count itself, so a caller unsure whether the key exists should
    // read the row first.
    void UpdateDbTimestampsByObjKey(int32_t objKey) override;
};

}  // namespace Quorix::Dao
