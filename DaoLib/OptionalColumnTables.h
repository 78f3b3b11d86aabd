/*
 * Holds four column lists, each expanded twice: here into a record with one std::optional member
 * per column, and in the source file into a table of names and value functions. A caller sets the
 * members it wants written, and the functions of OptionalColumns.h walk the table and skip the
 * absent ones. List order thereby fixes the order of columns, values and bound parameters alike.
 * Text and Integer values enter the statement as literals, while a Secret leaves a "?" there and
 * its text is handed over separately.
 */
#pragma once
// The optional-column records that table interfaces declare
// (IDbcConnectTable::OptionalColumns and its kin are aliases of these) and
// their constant tables, built before main runs and only read afterwards.

#include "DaoLib/OptionalColumns.h"

// Column lists keep one column per cell, laid out by hand.
// clang-format off
#define QX_DBC_CONNECT_OPTIONAL_COLUMNS(COLUMN)                                                             \
  COLUMN(Text, dc_type) COLUMN(Text, dc_method) COLUMN(Text, dc_host_id) COLUMN(Text, dc_dblink_id)        \
  COLUMN(Text, dc_database_id) COLUMN(Text, dc_odbc_source) COLUMN(Text, dc_extract_userid)                \
  COLUMN(Secret, dc_extract_pwd) COLUMN(Text, dc_admin_userid) COLUMN(Secret, dc_admin_pwd)                \
  COLUMN(Text, dc_work_dir) COLUMN(Text, dc_database_home) COLUMN(Text, dc_pre_login_act)                  \
  COLUMN(Text, dc_login_prompt) COLUMN(Text, dc_password_prompt) COLUMN(Text, dc_post_login_act)           \
  COLUMN(Text, dc_command_prompt) COLUMN(Text, dc_telnet_attributes) COLUMN(Text, dc_attributes)           \
  COLUMN(Text, dc_connect_string) COLUMN(Text, dc_server)                                                  \
  COLUMN(Text, dc_doc_1) COLUMN(Text, dc_doc_2) COLUMN(Text, dc_doc_3) COLUMN(Text, dc_doc_4)              \
  COLUMN(Text, dc_doc_5) COLUMN(Text, dc_doc_6) COLUMN(Text, dc_doc_7) COLUMN(Text, dc_doc_8)              \
  COLUMN(Text, dc_doc_9) COLUMN(Text, dc_doc_10) COLUMN(Text, dc_doc_11) COLUMN(Text, dc_doc_12)           \
  COLUMN(Text, dc_doc_13) COLUMN(Text, dc_doc_14) COLUMN(Text, dc_doc_15) COLUMN(Text, dc_doc_16)          \
  COLUMN(Integer, dc_wizard_set_key) COLUMN(Integer, dc_db_type_ind) COLUMN(Text, dc_authentication)

// Each name is both the C++ member and, letter for letter, the SQL column name, ot_storage_otions
// included, so respelling one changes the column the statement asks for. With only ot_like_obj = 7
// and ot_position = 2 set and no prefix, the assignments read "ot_like_obj = 7, ot_position = 2".
#define QX_OBJ_TYPE_OPTIONAL_COLUMNS(COLUMN)                                                               \
  COLUMN(Text, ot_short_code) COLUMN(Text, ot_description) COLUMN(Text, ot_class) COLUMN(Text, ot_pre_fix) \
  COLUMN(Text, ot_post_fix) COLUMN(Text, ot_tablespace) COLUMN(Text, ot_index_tablespace)                  \
  COLUMN(Integer, ot_like_obj) COLUMN(Integer, ot_sub_type) COLUMN(Integer, ot_position)                   \
  COLUMN(Text, ot_end_user_visible) COLUMN(Text, ot_flags) COLUMN(Text, ot_index_options)                  \
  COLUMN(Text, ot_storage_otions) COLUMN(Text, ot_options)

// The ta_ind columns are Text like the ta_text ones, so a 1 is given as text and written as a
// quoted literal, whereas ta_val_1 = 1 is written as a plain 1.
#define QX_TABLE_ATTRIBUTES_OPTIONAL_COLUMNS(COLUMN)                                                       \
  COLUMN(Text, ta_text_1) COLUMN(Text, ta_text_2) COLUMN(Text, ta_text_3) COLUMN(Text, ta_text_4)          \
  COLUMN(Text, ta_text_5) COLUMN(Text, ta_text_6) COLUMN(Text, ta_text_7) COLUMN(Text, ta_text_8)          \
  COLUMN(Text, ta_text_9) COLUMN(Text, ta_text_10) COLUMN(Text, ta_text_11) COLUMN(Text, ta_text_12)       \
  COLUMN(Text, ta_ind_1) COLUMN(Text, ta_ind_2) COLUMN(Text, ta_ind_3) COLUMN(Text, ta_ind_4)              \
  COLUMN(Text, ta_ind_5) COLUMN(Text, ta_ind_6) COLUMN(Text, ta_ind_7) COLUMN(Text, ta_ind_8)              \
  COLUMN(Text, ta_ind_9) COLUMN(Text, ta_ind_10) COLUMN(Text, ta_ind_11) COLUMN(Text, ta_ind_12)           \
  COLUMN(Integer, ta_val_1) COLUMN(Integer, ta_val_2) COLUMN(Integer, ta_val_3) COLUMN(Integer, ta_val_4)  \
  COLUMN(Integer, ta_val_5) COLUMN(Integer, ta_val_6) COLUMN(Integer, ta_val_7) COLUMN(Integer, ta_val_8)  \
  COLUMN(Integer, ta_val_9) COLUMN(Integer, ta_val_10) COLUMN(Integer, ta_val_11) COLUMN(Integer, ta_val_12)

#define QX_DBC_TARGET_OPTIONAL_COLUMNS(COLUMN)                                                             \
  COLUMN(Text, dt_database) COLUMN(Text, dt_schema) COLUMN(Text, dt_work_url) COLUMN(Text, dt_work_dir)    \
  COLUMN(Text, dt_tgt_attributes)
// clang-format on

namespace Quorix::Dao {

// OptionalSecret and OptionalText are the same C++ type, so only the kind in the column list makes
// the two passwords bound parameters. When both are present, dc_extract_pwd comes before
// dc_admin_pwd in the parameters, matching the markers; when one is absent, its marker and its
// parameter both drop out.
struct DbcConnectOptionalColumns {
    QX_DAO_OPTIONAL_RECORD(QX_DBC_CONNECT_OPTIONAL_COLUMNS)
};
struct ObjTypeOptionalColumns {
    QX_DAO_OPTIONAL_RECORD(QX_OBJ_TYPE_OPTIONAL_COLUMNS)
};
struct TableAttributesOptionalColumns {
    QX_DAO_OPTIONAL_RECORD(QX_TABLE_ATTRIBUTES_OPTIONAL_COLUMNS)
};
struct DbcTargetOptionalColumns {
    QX_DAO_OPTIONAL_RECORD(QX_DBC_TARGET_OPTIONAL_COLUMNS)
};

// These are vectors filled at run time during start-up, and the order between source files is not
// fixed, so the initializer of a global elsewhere must not read them.
extern const OptionalColumnTable<DbcConnectOptionalColumns> DbcConnectOptionalColumnTable;
extern const OptionalColumnTable<ObjTypeOptionalColumns> ObjTypeOptionalColumnTable;
extern const OptionalColumnTable<TableAttributesOptionalColumns> TableAttributesOptionalColumnTable;
extern const OptionalColumnTable<DbcTargetOptionalColumns> DbcTargetOptionalColumnTable;

}  // namespace Quorix::Dao
