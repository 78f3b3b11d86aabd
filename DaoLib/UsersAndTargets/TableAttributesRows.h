/*
 * Keeps the columns of both tables in nested macro lists, so that each column is named once and
 * the row types cannot drift apart. The value list is the base, the live table's list puts object
 * key and type before it, and the version table's list puts the version number before that. The
 * two row structs serve reads, through SelectColumnList and SelectRows, while
 * TableAttributesValues carries the values of an update of a version copy. A column added to the
 * value list therefore reaches the reads of both tables, the copy from one to the other and that
 * update, and has to exist in both tables.
 */
#pragma once
// The rows of the typed attribute table (qx_table_attributes) and of its
// version copy (qx_table_attributes_v): an object key, a one-character type
// and twelve each of texts, indicators and integers, whose meaning the type
// gives.

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"

namespace Quorix::Dao {

// The columns after object key and type, in the table's order.
#define QX_TABLE_ATTRIBUTES_VALUE_COLUMNS(COLUMN)                                                                      \
    COLUMN(Text, ta_text_1, 4000)                                                                                      \
    COLUMN(Text, ta_text_2, 4000)                                                                                      \
    COLUMN(Text, ta_text_3, 4000)                                                                                      \
    COLUMN(Text, ta_text_4, 4000)                                                                                      \
    COLUMN(Text, ta_text_5, 4000)                                                                                      \
    COLUMN(Text, ta_text_6, 4000)                                                                                      \
    COLUMN(Text, ta_text_7, 4000)                                                                                      \
    COLUMN(Text, ta_text_8, 4000)                                                                                      \
    COLUMN(Text, ta_text_9, 4000)                                                                                      \
    COLUMN(Text, ta_text_10, 4000)                                                                                     \
    COLUMN(Text, ta_text_11, 4000)                                                                                     \
    COLUMN(Text, ta_text_12, 4000)                                                                                     \
    COLUMN(Text, ta_ind_1, 1)                                                                                          \
    COLUMN(Text, ta_ind_2, 1)                                                                                          \
    COLUMN(Text, ta_ind_3, 1)                                                                                          \
    COLUMN(Text, ta_ind_4, 1)                                                                                          \
    COLUMN(Text, ta_ind_5, 1)                                                                                          \
    COLUMN(Text, ta_ind_6, 1)                                                                                          \
    COLUMN(Text, ta_ind_7, 1)                                                                                          \
    COLUMN(Text, ta_ind_8, 1)                                                                                          \
    COLUMN(Text, ta_ind_9, 1)                                                                                          \
    COLUMN(Text, ta_ind_10, 1)                                                                                         \
    COLUMN(Text, ta_ind_11, 1)                                                                                         \
    COLUMN(Text, ta_ind_12, 1)                                                                                         \
    COLUMN(Integer, ta_val_1)                                                                                          \
    COLUMN(Integer, ta_val_2)                                                                                          \
    COLUMN(Integer, ta_val_3)                                                                                          \
    COLUMN(Integer, ta_val_4)                                                                                          \
    COLUMN(Integer, ta_val_5)                                                                                          \
    COLUMN(Integer, ta_val_6)                                                                                          \
    COLUMN(Integer, ta_val_7)                                                                                          \
    COLUMN(Integer, ta_val_8)                                                                                          \
    COLUMN(Integer, ta_val_9)                                                                                          \
    COLUMN(Integer, ta_val_10)                                                                                         \
    COLUMN(Integer, ta_val_11)                                                                                         \
    COLUMN(Integer, ta_val_12)

// Expands to 38 columns: the two that address a row and the 36 values.
// TableAttributesTable::CopyToVersion uses the names of this list for the target and the source of
// its copy, so a name found in only one of the two tables would make that statement fail.
#define QX_TABLE_ATTRIBUTES_COLUMNS(COLUMN)                                                                            \
    COLUMN(Integer, ta_obj_key) COLUMN(Text, ta_type, 1) QX_TABLE_ATTRIBUTES_VALUE_COLUMNS(COLUMN)

// The live table's list with one column more, 39 in all. Building on that list keeps a version
// copy as wide as its original; a column that only version copies have belongs here and not in the
// shared list.
#define QX_TABLE_ATTRIBUTES_V_COLUMNS(COLUMN) COLUMN(Integer, ta_version_no) QX_TABLE_ATTRIBUTES_COLUMNS(COLUMN)

// One row of the live table, as GetByObjectKeyAndType returns it. CopyToVersion uses the type
// without reading a row, just for its column names.
struct TableAttributesTableRow {
    QX_DAO_ROW(TableAttributesTableRow, QX_TABLE_ATTRIBUTES_COLUMNS)
};

// One version copy. A read by object key mixes versions and types, so a caller needs ta_version_no
// and ta_type together to tell which copy a row is.
struct TableAttributesVTableRow {
    QX_DAO_ROW(TableAttributesVTableRow, QX_TABLE_ATTRIBUTES_V_COLUMNS)
};

// The 36 values of one row after object key and type, all written at once.
struct TableAttributesValues {
    // Object key, type and version number are left out on purpose of the list: an update uses them
    // only to find the row and cannot move it to another key. There is no absent state for leaving
    // out a column, as the optional columns of the live table have, so a caller who wants to
    // change one value must fill in the other 35 with what the row should keep.
    QX_DAO_ROW_VALUES(QX_TABLE_ATTRIBUTES_VALUE_COLUMNS)
};

}  // namespace Quorix::Dao
