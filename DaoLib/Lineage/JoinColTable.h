/*
 * One column list feeds both the full row type and the select list of the queries that return it,
 * while a second, one-column list serves the source table query. Callers work through the abstract
 * interface; the class below it implements the calls as single SQL statements and declares no
 * fields of its own, so results come from the database on each call. The one writing method
 * changes what the two yes/no tests answer afterwards, so a caller that needs the earlier answers
 * must ask before marking the columns.
 */
#pragma once
// The columns of join indexes (qx_join_col), on Teradata repositories: a
// join's columns, all or those with a sort position, column rows by key or
// name, its source tables, whether it has aggregate or plain columns without
// transformation, and marking the plain ones as group-by columns.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The single place where the columns of a full row are named: JoinColTableRow is declared from it
// and SelectColumnList takes the SELECT list from that type, so a column added here is also
// queried and must exist in qx_join_col. Each entry but the last needs its trailing backslash, and
// a // comment inside the list would swallow the entries after it, because lines are joined before
// comments are removed. The statements also spell some of these names by hand, among them
// jc_transform_code, the sum, count and group flags, jc_order and jc_order_by; renaming one means
// changing those strings too.
#define QX_JOIN_COL_COLUMNS(COLUMN)                                                                                    \
    COLUMN(Integer, jc_obj_key)                                                                                        \
    COLUMN(Integer, jc_col_key)                                                                                        \
    COLUMN(Text, jc_col_name, 64)                                                                                      \
    COLUMN(Text, jc_display_name, 256)                                                                                 \
    COLUMN(Text, jc_data_type, 256)                                                                                    \
    COLUMN(Text, jc_nulls_flag, 1)                                                                                     \
    COLUMN(Text, jc_numeric_flag, 1)                                                                                   \
    COLUMN(Text, jc_additive_flag, 1)                                                                                  \
    COLUMN(Text, jc_attribute_flag, 1)                                                                                 \
    COLUMN(Text, jc_join_flag, 1)                                                                                      \
    COLUMN(Text, jc_eul_flag, 1)                                                                                       \
    COLUMN(Text, jc_format, 64)                                                                                        \
    COLUMN(Text, jc_src_table, 64)                                                                                     \
    COLUMN(Text, jc_src_column, 64)                                                                                    \
    COLUMN(Text, jc_src_strategy, 4000)                                                                                \
    COLUMN(Integer, jc_order)                                                                                          \
    COLUMN(Text, jc_col_type, 64)                                                                                      \
    COLUMN(Text, jc_key_type, 1)                                                                                       \
    COLUMN(Text, jc_default_value, 1024)                                                                               \
    COLUMN(Text, jc_business_key_ind, 1)                                                                               \
    COLUMN(Text, jc_artificial_key_ind, 1)                                                                             \
    COLUMN(Text, jc_attributes, 4000)                                                                                  \
    COLUMN(Text, jc_transform_type, 1)                                                                                 \
    COLUMN(Text, jc_transform_model, 4000)                                                                             \
    COLUMN(Text, jc_transform_code, 4000)                                                                              \
    COLUMN(Text, jc_doc_1, 4000)                                                                                       \
    COLUMN(Text, jc_doc_2, 4000)                                                                                       \
    COLUMN(Text, jc_doc_3, 4000)                                                                                       \
    COLUMN(Text, jc_doc_4, 4000)                                                                                       \
    COLUMN(Text, jc_doc_5, 4000)                                                                                       \
    COLUMN(Text, jc_doc_6, 4000)                                                                                       \
    COLUMN(Text, jc_doc_7, 4000)                                                                                       \
    COLUMN(Text, jc_doc_8, 4000)                                                                                       \
    COLUMN(Text, jc_doc_9, 4000)                                                                                       \
    COLUMN(Text, jc_doc_10, 4000)                                                                                      \
    COLUMN(Text, jc_doc_11, 4000)                                                                                      \
    COLUMN(Text, jc_doc_12, 4000)                                                                                      \
    COLUMN(Text, jc_doc_13, 4000)                                                                                      \
    COLUMN(Text, jc_doc_14, 4000)                                                                                      \
    COLUMN(Text, jc_doc_15, 4000)                                                                                      \
    COLUMN(Text, jc_doc_16, 4000)                                                                                      \
    COLUMN(Text, jc_sum_flag, 1)                                                                                       \
    COLUMN(Text, jc_count_flag, 1)                                                                                     \
    COLUMN(Text, jc_group_flag, 1)                                                                                     \
    COLUMN(Integer, jc_order_by)                                                                                       \
    COLUMN(Text, jc_primary_index_ind, 1)                                                                              \
    COLUMN(Text, jc_case_flag, 1)                                                                                      \
    COLUMN(Text, jc_title, 64)                                                                                         \
    COLUMN(Text, jc_compress_flag, 1)                                                                                  \
    COLUMN(Text, jc_compress_value, 4000)                                                                              \
    COLUMN(Text, jc_comments, 256)                                                                                     \
    COLUMN(Text, jc_update_flag, 1)                                                                                    \
    COLUMN(Text, jc_display_type, 64)                                                                                  \
    COLUMN(Text, jc_pre_join_source, 64)                                                                               \
    COLUMN(Text, jc_ind_1, 1)

// Holds a whole qx_join_col row. The queries by object key, column key and column name all return
// this type, so they share one set of fields.
struct JoinColTableRow {
    QX_DAO_ROW(JoinColTableRow, QX_JOIN_COL_COLUMNS)
};

// Kept apart from the full list because DISTINCT works on the whole selected row: with more
// columns selected, the same source table would come back several times. The query writes
// jc_src_table by hand and does not use SelectColumnList, so a change here needs the same change
// there.
#define QX_JOIN_COL_SOURCE_COLUMNS(COLUMN) COLUMN(Text, jc_src_table, 64)

// Carries just the source table name, which can be NULL; a reader must allow for that before using
// it as a name.
struct JoinColTableSourceRow {
    QX_DAO_ROW(JoinColTableSourceRow, QX_JOIN_COL_SOURCE_COLUMNS)
};

// A column without transformation has a NULL or empty jc_transform_code; it
// is an aggregate when its sum, count or group flag is 'Y' (NULL counting
// as 'N').
class IJoinColTable {
public:
    // Virtual so that deleting an implementation through a pointer to this interface runs the
    // derived destructor.
    virtual ~IJoinColTable() = default;
    // Counts the matching columns in the database and answers whether there are any. Take a join
    // with column A (sum flag 'Y', no transformation), B (no flags, no transformation) and C (sum
    // flag 'Y', with a transformation): the count is 1, for A alone, so the answer is true. C is
    // left out whatever its flags are. An unknown key counts 0 and gives false.
    virtual bool HasAnyNonTransformationAggregateColumnsByObjKey(int32_t objKey) = 0;
    // Not the opposite of the test above: in the same example B makes this one true as well. Both
    // are false for a join whose columns all have a transformation, or that has no columns, so
    // neither answer can be derived from the other.
    virtual bool HasAnyNonTransformationNonAggregateColumnsByObjKey(int32_t objKey) = 0;
    // In column order.
    virtual RowSet<JoinColTableRow> GetByObjKey(int32_t objKey) = 0;
    // The columns with a sort position (jc_order_by above 0), in column order.
    virtual RowSet<JoinColTableRow> GetOrderByColumnsByObjKey(int32_t objKey) = 0;
    // Filters on the column key alone, without an object key or a sort order, so a caller should
    // not rely on the order of the rows if there are several.
    virtual RowSet<JoinColTableRow> GetByColKey(int32_t colKey) = 0;
    // Of any join; case-blind.
    virtual RowSet<JoinColTableRow> GetByColName(const std::wstring& colName) = 0;
    // Each source table once (NULL included).
    virtual RowSet<JoinColTableSourceRow> GetSourceTablesByObjKey(int32_t objKey) = 0;
    // Sets the group flag of exactly the columns the non-aggregate test counts.
    virtual void SetGroupFlagOnNonAggregateColumnsByObjKey(int32_t objKey) = 0;
};

// Binds the interface to a repository through the base class, whose constructors it inherits
// unchanged. The base also supplies the calls that start, run and read statements.
class JoinColTable : public RepositoryBoundTable<IJoinColTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool HasAnyNonTransformationAggregateColumnsByObjKey(int32_t objKey) override;
    bool HasAnyNonTransformationNonAggregateColumnsByObjKey(int32_t objKey) override;
    RowSet<JoinColTableRow> GetByObjKey(int32_t objKey) override;
    // jc_order_by selects the rows but jc_order sorts them. With (jc_order, jc_order_by) pairs (1,
    // 2), (2, 0) and (3, 1), the result is the first and third column in that order, so a caller
    // building a sort clause must still arrange them by jc_order_by. A NULL jc_order_by fails the
    // comparison and is left out.
    RowSet<JoinColTableRow> GetOrderByColumnsByObjKey(int32_t objKey) override;
    RowSet<JoinColTableRow> GetByColKey(int32_t colKey) override;
    // The match can span several joins, and no order is set; jc_obj_key in the rows tells which
    // join a column belongs to.
    RowSet<JoinColTableRow> GetByColName(const std::wstring& colName) override;
    RowSet<JoinColTableSourceRow> GetSourceTablesByObjKey(int32_t objKey) override;
    // Changes the flag in one UPDATE. Afterwards the marked columns count as aggregates, and
    // nothing in the row tells them from columns that had the group flag before.
    void SetGroupFlagOnNonAggregateColumnsByObjKey(int32_t objKey) override;

private:
    // The count of a COUNT(*) query, which must give exactly one row.
    bool CountIsPositive(const SqlText& sql) const;
    // Gives the start of a full-row query as a fresh statement by value, so a caller can go on
    // appending to it without affecting other queries.
    SqlText SelectColumns(std::wstring_view afterTable) const;
};

}  // namespace Quorix::Dao
