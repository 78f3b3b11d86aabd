/*
 * Gives the means to read cube measures: an interface to call, an abstract table class that builds
 * the statements, and a small class per repository database that settles the dialect. A caller
 * needs the variant that fits its repository and can work through IOlapMgpMeaTable. The listing by
 * object key returns short rows joined with the object's name and type key, the search by names
 * returns whole table rows. Neither changes the table.
 */
#pragma once
// The measures of OLAP cubes (qx_olap_mgp_mea), each belonging to a measure
// group and to the group's cube object. The case-blind comparison of the
// long group and measure names differs between the repository databases.

#include <cstdint>
#include <string>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Each entry gives a kind, a name and, for Text, a length; the name is the column's name in
// qx_olap_mgp_mea, so an entry the table lacks would break the SELECT. omm_name is declared with
// 4000 characters and is compared through the dialect. The omm_doc_ columns are sixteen separate
// entries, so one more means a new entry here and a new column in the table.
#define QX_OLAP_MGP_MEA_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, omm_obj_key)                                                                                       \
    COLUMN(Integer, omm_mgp_key)                                                                                       \
    COLUMN(Integer, omm_mea_key)                                                                                       \
    COLUMN(Text, omm_name, 4000)                                                                                       \
    COLUMN(Text, omm_description, 4000)                                                                                \
    COLUMN(Text, omm_aggregate_function, 24)                                                                           \
    COLUMN(Text, omm_data_type, 24)                                                                                    \
    COLUMN(Text, omm_display_folder, 4000)                                                                             \
    COLUMN(Text, omm_display_format, 24)                                                                               \
    COLUMN(Text, omm_mea_expression, 4000)                                                                             \
    COLUMN(Text, omm_source_binding, 24)                                                                               \
    COLUMN(Text, omm_source_table, 64)                                                                                 \
    COLUMN(Text, omm_source_column, 64)                                                                                \
    COLUMN(Text, omm_source_data_type, 24)                                                                             \
    COLUMN(Integer, omm_source_data_size)                                                                              \
    COLUMN(Text, omm_source_null, 24)                                                                                  \
    COLUMN(Text, omm_source_collation, 4000)                                                                           \
    COLUMN(Text, omm_source_format, 4000)                                                                              \
    COLUMN(Text, omm_source_bad_xml, 24)                                                                               \
    COLUMN(Text, omm_source_mime_type, 4000)                                                                           \
    COLUMN(Text, omm_source_trimming, 24)                                                                              \
    COLUMN(Text, omm_visible_ind, 1)                                                                                   \
    COLUMN(Text, omm_attributes, 4000)                                                                                 \
    COLUMN(Text, omm_gen_spec, 4000)                                                                                   \
    COLUMN(Integer, omm_order)                                                                                         \
    COLUMN(Text, omm_doc_1, 4000)                                                                                      \
    COLUMN(Text, omm_doc_2, 4000)                                                                                      \
    COLUMN(Text, omm_doc_3, 4000)                                                                                      \
    COLUMN(Text, omm_doc_4, 4000)                                                                                      \
    COLUMN(Text, omm_doc_5, 4000)                                                                                      \
    COLUMN(Text, omm_doc_6, 4000)                                                                                      \
    COLUMN(Text, omm_doc_7, 4000)                                                                                      \
    COLUMN(Text, omm_doc_8, 4000)                                                                                      \
    COLUMN(Text, omm_doc_9, 4000)                                                                                      \
    COLUMN(Text, omm_doc_10, 4000)                                                                                     \
    COLUMN(Text, omm_doc_11, 4000)                                                                                     \
    COLUMN(Text, omm_doc_12, 4000)                                                                                     \
    COLUMN(Text, omm_doc_13, 4000)                                                                                     \
    COLUMN(Text, omm_doc_14, 4000)                                                                                     \
    COLUMN(Text, omm_doc_15, 4000)                                                                                     \
    COLUMN(Text, omm_doc_16, 4000)

// A whole measure with the keys of its object, its group and itself, as the search by names
// returns it. That search filters on both omm_obj_key and omm_mgp_key, so the rows of one result
// share them.
struct OlapMgpMeaTableRow {
    QX_DAO_ROW(OlapMgpMeaTableRow, QX_OLAP_MGP_MEA_COLUMNS)
};

// A measure's name with its object's type key and name.
#define QX_OLAP_MGP_MEA_OBJ_OBJECT_COLUMNS(COLUMN)                                                                     \
    COLUMN(Integer, omm_obj_key)                                                                                       \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Text, omm_name, 4000)

// Has neither omm_mgp_key nor omm_mea_key: two measures of one name in different groups of a cube
// look the same here. A caller that needs the group has to search by names.
struct OlapMgpMeaObjObjectJoinRow {
    QX_DAO_ROW(OlapMgpMeaObjObjectJoinRow, QX_OLAP_MGP_MEA_OBJ_OBJECT_COLUMNS)
};

// Free of the dialect: callers pass plain names or a key, and the implementation decides how the
// names are compared.
class IOlapMgpMeaTable {
public:
    // Lets a variant be destroyed through a pointer to this interface.
    virtual ~IOlapMgpMeaTable() = default;
    // Every measure of the object, each with the object's type key and name.
    virtual RowSet<OlapMgpMeaObjObjectJoinRow> GetByObjectKey(int32_t objectKey) = 0;
    // The measures of the name in the group of the name in the cube object
    // of the name, all case-blind; the group is looked for in that object
    // only. Two objects, or two groups of the object, of one name make the
    // repository refuse the statement.
    virtual RowSet<OlapMgpMeaTableRow> GetByObjectNameMeasureGroupNameAndName(const std::wstring& objectName,
                                                                              const std::wstring& groupName,
                                                                              const std::wstring& name) = 0;
};

// Abstract, as Dialect() has no body here. It holds the statements that the variants share: the
// search by names asks Dialect() for both long-name comparisons, while the listing by object key
// compares a number and does without it.
class OlapMgpMeaTable : public RepositoryBoundTable<IOlapMgpMeaTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<OlapMgpMeaObjObjectJoinRow> GetByObjectKey(int32_t objectKey) override;
    // Puts the cube's name into the statement twice, once for the measure and once for its group,
    // so a measure is found just when both belong to the same object. A cube or group name that
    // matches nothing leaves its sub-select NULL and the result empty.
    RowSet<OlapMgpMeaTableRow> GetByObjectNameMeasureGroupNameAndName(const std::wstring& objectName,
                                                                      const std::wstring& groupName,
                                                                      const std::wstring& name) override;

protected:
    // The form of the long names' comparison.
    virtual const SqlDialect& Dialect() const = 0;
};

// DialectVariant answers Dialect() with the SqlDialect entry named in its second argument. The
// choice is fixed by the class, not read from the repository's type as in OlapDimAttTable, so
// whoever creates the table has to pick the variant of the repository's database.
class OlapMgpMeaTableSqlServer : public DialectVariant<OlapMgpMeaTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
};
class OlapMgpMeaTableDb2 : public DialectVariant<OlapMgpMeaTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
};
class OlapMgpMeaTableTeradata : public DialectVariant<OlapMgpMeaTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
};
// Like the other variants it adds nothing but the inherited constructors; a further repository
// database takes one more such class over its own SqlDialect entry.
class OlapMgpMeaTableOracle : public DialectVariant<OlapMgpMeaTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
};

}  // namespace Quorix::Dao
