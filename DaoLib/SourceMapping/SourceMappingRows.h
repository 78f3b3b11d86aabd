#pragma once
// The rows of the four source-mapping tables and their version tables, and
// the one-column rows of the source-mapping table's checks. A source
// mapping (qx_source_mapping_tab) belongs to a parent object; its column
// rows (qx_source_mapping_col), its attribute row (qx_source_mapping_att)
// and its custom generation row (qx_source_mapping_xat) refer to it by its
// key. Each column list is the SELECT list of the reads and the column list
// of the inserts.

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/RowValues.h"

// Column lists keep one column per line.
// clang-format off
#define QX_SOURCE_MAPPING_TAB_COLUMNS(COLUMN) \
    COLUMN(Integer, smt_source_mapping_key) \
    COLUMN(Integer, smt_parent_obj_key) \
    COLUMN(Text, smt_table_name, 64) \
    COLUMN(Text, smt_short_name, 22) \
    COLUMN(Text, smt_description, 4000) \
    COLUMN(Integer, smt_build_key) \
    COLUMN(Integer, smt_update_key) \
    COLUMN(Text, smt_gen_spec, 4000) \
    COLUMN(Text, smt_where, 12000) \
    COLUMN(Text, smt_attributes, 4000) \
    COLUMN(Text, smt_doc_1, 4000) \
    COLUMN(Text, smt_doc_2, 4000) \
    COLUMN(Text, smt_doc_3, 4000) \
    COLUMN(Text, smt_doc_4, 4000) \
    COLUMN(Text, smt_doc_5, 4000) \
    COLUMN(Text, smt_doc_6, 4000) \
    COLUMN(Text, smt_doc_7, 4000) \
    COLUMN(Text, smt_doc_8, 4000) \
    COLUMN(Text, smt_doc_9, 4000) \
    COLUMN(Text, smt_doc_10, 4000) \
    COLUMN(Text, smt_doc_11, 4000) \
    COLUMN(Text, smt_doc_12, 4000) \
    COLUMN(Text, smt_doc_13, 4000) \
    COLUMN(Text, smt_doc_14, 4000) \
    COLUMN(Text, smt_doc_15, 4000) \
    COLUMN(Text, smt_doc_16, 4000)

// The columns of a source-mapping column row after its two keys: what the
// row copies, and what the parent object's column table holds under the
// same endings.
#define QX_SOURCE_MAPPING_COL_TEXT_COLUMNS(COLUMN) \
    COLUMN(Text, smc_src_table, 64) \
    COLUMN(Text, smc_src_column, 64) \
    COLUMN(Text, smc_transform_type, 1) \
    COLUMN(Text, smc_transform_model, 4000) \
    COLUMN(Text, smc_transform_code, 4000) \
    COLUMN(Text, smc_join_flag, 1) \
    COLUMN(Text, smc_src_strategy, 4000) \
    COLUMN(Text, smc_pre_join_source, 64) \
    COLUMN(Text, smc_attributes, 4000) \
    COLUMN(Text, smc_doc_1, 4000) \
    COLUMN(Text, smc_doc_2, 4000) \
    COLUMN(Text, smc_doc_3, 4000) \
    COLUMN(Text, smc_doc_4, 4000) \
    COLUMN(Text, smc_doc_5, 4000) \
    COLUMN(Text, smc_doc_6, 4000) \
    COLUMN(Text, smc_doc_7, 4000) \
    COLUMN(Text, smc_doc_8, 4000) \
    COLUMN(Text, smc_doc_9, 4000) \
    COLUMN(Text, smc_doc_10, 4000) \
    COLUMN(Text, smc_doc_11, 4000) \
    COLUMN(Text, smc_doc_12, 4000) \
    COLUMN(Text, smc_doc_13, 4000) \
    COLUMN(Text, smc_doc_14, 4000) \
    COLUMN(Text, smc_doc_15, 4000) \
    COLUMN(Text, smc_doc_16, 4000)

#define QX_SOURCE_MAPPING_COL_COLUMNS(COLUMN) \
    COLUMN(Integer, smc_source_mapping_key) \
    COLUMN(Integer, smc_parent_col_key) \
    QX_SOURCE_MAPPING_COL_TEXT_COLUMNS(COLUMN)

#define QX_SOURCE_MAPPING_ATT_TEXT_COLUMNS(COLUMN) \
    COLUMN(Text, sma_gen_spec_extend_1, 4000) \
    COLUMN(Text, sma_gen_spec_extend_2, 4000) \
    COLUMN(Text, sma_where_extend_1, 4000) \
    COLUMN(Text, sma_where_extend_2, 4000) \
    COLUMN(Text, sma_build_parameter, 4000) \
    COLUMN(Text, sma_autoadd_1, 4000) \
    COLUMN(Text, sma_autoadd_2, 4000) \
    COLUMN(Text, sma_autoadd_3, 4000) \
    COLUMN(Text, sma_autoadd_4, 4000) \
    COLUMN(Text, sma_autoadd_5, 4000) \
    COLUMN(Text, sma_autoadd_proc, 4000)

#define QX_SOURCE_MAPPING_ATT_COLUMNS(COLUMN) \
    COLUMN(Integer, sma_source_mapping_key) \
    QX_SOURCE_MAPPING_ATT_TEXT_COLUMNS(COLUMN) \
    COLUMN(Integer, sma_update_template_key) \
    COLUMN(Integer, sma_custom_template_key)

#define QX_SOURCE_MAPPING_XAT_TEXT_COLUMNS(COLUMN) \
    COLUMN(Text, smx_custom_gen_spec, 4000) \
    COLUMN(Text, smx_custom_gen_spec_extend_1, 4000) \
    COLUMN(Text, smx_custom_gen_spec_extend_2, 4000) \
    COLUMN(Text, smx_custom_where, 4000) \
    COLUMN(Text, smx_custom_where_extend_1, 4000) \
    COLUMN(Text, smx_custom_where_extend_2, 4000)

#define QX_SOURCE_MAPPING_XAT_COLUMNS(COLUMN) \
    COLUMN(Integer, smx_source_mapping_key) \
    QX_SOURCE_MAPPING_XAT_TEXT_COLUMNS(COLUMN)
// clang-format on

namespace Quorix::Dao {

struct SourceMappingTabTableRow {
    QX_DAO_ROW(SourceMappingTabTableRow, QX_SOURCE_MAPPING_TAB_COLUMNS)
};
struct SourceMappingColTableRow {
    QX_DAO_ROW(SourceMappingColTableRow, QX_SOURCE_MAPPING_COL_COLUMNS)
};
struct SourceMappingAttTableRow {
    QX_DAO_ROW(SourceMappingAttTableRow, QX_SOURCE_MAPPING_ATT_COLUMNS)
};
struct SourceMappingXatTableRow {
    QX_DAO_ROW(SourceMappingXatTableRow, QX_SOURCE_MAPPING_XAT_COLUMNS)
};

// The rows of the version tables: a live row and the number of the version
// it was copied under.
struct SourceMappingTabVTableRow : SourceMappingTabTableRow {
    QX_DAO_VERSION_ROW(SourceMappingTabVTableRow, SourceMappingTabTableRow, smt_version_no)
};
struct SourceMappingColVTableRow : SourceMappingColTableRow {
    QX_DAO_VERSION_ROW(SourceMappingColVTableRow, SourceMappingColTableRow, smc_version_no)
};
struct SourceMappingAttVTableRow : SourceMappingAttTableRow {
    QX_DAO_VERSION_ROW(SourceMappingAttVTableRow, SourceMappingAttTableRow, sma_version_no)
};
struct SourceMappingXatVTableRow : SourceMappingXatTableRow {
    QX_DAO_VERSION_ROW(SourceMappingXatVTableRow, SourceMappingXatTableRow, smx_version_no)
};

// The mapping key of an attribute or custom generation row whose mapping no
// longer exists.
#define QX_SOURCE_MAPPING_ORPHAN_ATT_COLUMNS(COLUMN) COLUMN(Integer, sma_source_mapping_key)
struct SourceMappingTabTableOrphanAttRow {
    QX_DAO_ROW(SourceMappingTabTableOrphanAttRow, QX_SOURCE_MAPPING_ORPHAN_ATT_COLUMNS)
};
#define QX_SOURCE_MAPPING_ORPHAN_XAT_COLUMNS(COLUMN) COLUMN(Integer, smx_source_mapping_key)
struct SourceMappingTabTableOrphanXatRow {
    QX_DAO_ROW(SourceMappingTabTableOrphanXatRow, QX_SOURCE_MAPPING_ORPHAN_XAT_COLUMNS)
};

// The position, counted from 0, of a proposed name that a mapping already
// uses. The queries select it under an alias of their own; it is bound by
// position.
#define QX_SOURCE_MAPPING_USED_NAME_COLUMNS(COLUMN) COLUMN(Integer, source_mapping_array_index)
struct SourceMappingTabTableUsedNameRow {
    QX_DAO_ROW(SourceMappingTabTableUsedNameRow, QX_SOURCE_MAPPING_USED_NAME_COLUMNS)
};

// The values of a whole source mapping, of a whole column row, and the texts
// of an attribute row and of a custom generation row, members named after
// their columns.
struct SourceMappingTabValues {
    QX_DAO_ROW_VALUES(QX_SOURCE_MAPPING_TAB_COLUMNS)
};
struct SourceMappingColValues {
    QX_DAO_ROW_VALUES(QX_SOURCE_MAPPING_COL_COLUMNS)
};
struct SourceMappingAttTexts {
    QX_DAO_ROW_VALUES(QX_SOURCE_MAPPING_ATT_TEXT_COLUMNS)
};
struct SourceMappingXatTexts {
    QX_DAO_ROW_VALUES(QX_SOURCE_MAPPING_XAT_TEXT_COLUMNS)
};

// The values of a record as literals, in row order. These rows hold no
// timestamps, so no dialect enters the literals.
template <class Values> ColumnLiterals LiteralsOf(const Values& values)
{
    return values.Literals(SqlDialect::SqlServer());
}

}  // namespace Quorix::Dao
