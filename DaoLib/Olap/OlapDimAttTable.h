/*
 * Gives the rows, the interface and the repository-bound class through which dimension attributes
 * are read and linked. Two row types serve the finders: a short one joined with qx_obj_object for
 * the listing by object key, and the full table row for the searches by name. The updates address
 * an attribute by its own key, not by its object's. An attribute's source rows must be in place
 * before its column keys are set, since a column that is not found is written as NULL.
 */
#pragma once
// The attributes of OLAP dimensions (qx_olap_dim_att). An attribute belongs
// to a dimension object by its object key and points at its name, key and
// value columns among its source rows (qx_olap_dim_att_src) and at the
// attribute that orders it.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// An attribute's name with its object's type key and name.
#define QX_OLAP_DIM_ATT_OBJ_OBJECT_COLUMNS(COLUMN)                                                                     \
    COLUMN(Integer, oda_obj_key)                                                                                       \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Text, oda_att_name, 64)

// Carries no oda_att_key, so a row of this kind cannot by itself drive the update methods. The
// rows of one call share their oda_obj_key, since the statement filters on it.
struct OlapDimAttObjObjectJoinRow {
    QX_DAO_ROW(OlapDimAttObjObjectJoinRow, QX_OLAP_DIM_ATT_OBJ_OBJECT_COLUMNS)
};

// Each entry gives a kind, a column name and, for Text, a length; the names have to match the
// columns of qx_olap_dim_att. oda_att_key is the key the updates filter on. oda_name_column_key,
// oda_key_column_key and oda_value_column_key take odas_src_key values from the source rows, while
// oda_order_by_att_key takes the oda_att_key of an attribute.
#define QX_OLAP_DIM_ATT_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, oda_att_key)                                                                                       \
    COLUMN(Integer, oda_obj_key)                                                                                       \
    COLUMN(Text, oda_att_name, 64)                                                                                     \
    COLUMN(Text, oda_as_att_name, 4000)                                                                                \
    COLUMN(Text, oda_description, 4000)                                                                                \
    COLUMN(Text, oda_hie_display_folder, 4000)                                                                         \
    COLUMN(Text, oda_hie_enabled_ind, 1)                                                                               \
    COLUMN(Text, oda_hie_optimized, 24)                                                                                \
    COLUMN(Text, oda_hie_ordered_ind, 1)                                                                               \
    COLUMN(Text, oda_hie_visible_ind, 1)                                                                               \
    COLUMN(Integer, oda_rollup_col_key)                                                                                \
    COLUMN(Integer, oda_rollup_prop_col_key)                                                                           \
    COLUMN(Text, oda_default_member, 4000)                                                                             \
    COLUMN(Integer, oda_dis_bucket_count)                                                                              \
    COLUMN(Text, oda_dis_method, 24)                                                                                   \
    COLUMN(Integer, oda_estimated_count)                                                                               \
    COLUMN(Text, oda_grouping, 24)                                                                                     \
    COLUMN(Text, oda_instance, 24)                                                                                     \
    COLUMN(Text, oda_aggredatable_ind, 1)                                                                              \
    COLUMN(Integer, oda_name_column_key)                                                                               \
    COLUMN(Integer, oda_key_column_key)                                                                                \
    COLUMN(Text, oda_names_unique_ind, 1)                                                                              \
    COLUMN(Text, oda_with_data, 24)                                                                                    \
    COLUMN(Text, oda_with_data_caption, 4000)                                                                          \
    COLUMN(Text, oda_naming_template, 4000)                                                                            \
    COLUMN(Text, oda_order_by, 24)                                                                                     \
    COLUMN(Integer, oda_order_by_att_key)                                                                              \
    COLUMN(Text, oda_root_member_if, 64)                                                                               \
    COLUMN(Integer, oda_skip_level_col_key)                                                                            \
    COLUMN(Text, oda_type, 4000)                                                                                       \
    COLUMN(Integer, oda_unary_col_key)                                                                                 \
    COLUMN(Text, oda_usage, 24)                                                                                        \
    COLUMN(Integer, oda_usage_col_key)                                                                                 \
    COLUMN(Integer, oda_order)                                                                                         \
    COLUMN(Text, oda_attributes, 4000)                                                                                 \
    COLUMN(Text, oda_gen_spec, 4000)                                                                                   \
    COLUMN(Integer, oda_value_column_key)

// One whole attribute, as the two finders by name return it. The name, key and value column keys
// can be NULL in the table, because the updates write NULL for a column name they do not find, so
// a reader has to allow for that.
struct OlapDimAttTableRow {
    QX_DAO_ROW(OlapDimAttTableRow, QX_OLAP_DIM_ATT_COLUMNS)
};

// Names are compared case-blind. A sub-select of an object, a dimension or
// a source row that meets two rows makes the repository refuse the
// statement.
class IOlapDimAttTable {
public:
    // Lets a table be destroyed through a pointer to this interface.
    virtual ~IOlapDimAttTable() = default;
    // Every attribute of the object, each with the object's type key and
    // name.
    virtual RowSet<OlapDimAttObjObjectJoinRow> GetByObjectKey(int32_t objectKey) = 0;
    // The object is sought among those of the OLAP dimension type, so a cube of the same name does
    // not count. No such object, or no such attribute in it, gives an empty set.
    virtual RowSet<OlapDimAttTableRow> GetByObjectNameAndName(const std::wstring& objectName,
                                                              const std::wstring& name) = 0;
    // The attributes of the name in the qx_olap_dim dimension of the name
    // and source table.
    virtual RowSet<OlapDimAttTableRow> GetByDimensionNameSourceTableAndName(const std::wstring& dimensionName,
                                                                            const std::wstring& sourceTable,
                                                                            const std::wstring& name) = 0;
    // Point the attribute's name, key or value column at its source row of
    // the column name; NULL when it has none.
    virtual void UpdateNameColumnKey(const std::wstring& columnName, int32_t attributeKey) = 0;
    // A source row of another attribute is not considered, even if its column has the name. The
    // old key is overwritten in either case, so a misspelt column name loses a link that was set
    // before.
    virtual void UpdateKeyColumnKey(const std::wstring& columnName, int32_t attributeKey) = 0;
    // An attributeKey that no row has changes nothing, and since the updates return no value, the
    // caller gets no count to tell it by.
    virtual void UpdateValueColumnKey(const std::wstring& columnName, int32_t attributeKey) = 0;
    // Sets the attribute that orders the attribute; the key is not checked.
    virtual void UpdateOrderByAttributeKey(int32_t orderByAttributeKey, int32_t attributeKey) = 0;
};

// One class serves the different repository databases: where a comparison depends on the dialect,
// the method asks SqlDialect for the one that fits the repository's type at the time of the call.
// Hence there are no variants as for OlapMgpMeaTable, and a new repository type has to be known to
// SqlDialect::ForRepositoryType.
class OlapDimAttTable : public RepositoryBoundTable<IOlapDimAttTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<OlapDimAttObjObjectJoinRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<OlapDimAttTableRow> GetByObjectNameAndName(const std::wstring& objectName,
                                                      const std::wstring& name) override;
    // Only the source table is compared in the dialect's form here; the attribute and dimension
    // names go through UpperEquals.
    RowSet<OlapDimAttTableRow> GetByDimensionNameSourceTableAndName(const std::wstring& dimensionName,
                                                                    const std::wstring& sourceTable,
                                                                    const std::wstring& name) override;
    void UpdateNameColumnKey(const std::wstring& columnName, int32_t attributeKey) override;
    void UpdateKeyColumnKey(const std::wstring& columnName, int32_t attributeKey) override;
    void UpdateValueColumnKey(const std::wstring& columnName, int32_t attributeKey) override;
    void UpdateOrderByAttributeKey(int32_t orderByAttributeKey, int32_t attributeKey) override;

private:
    // The shared body of the three column updates. keyColumn goes into the statement as a column
    // name, not as a value, so it must be a qx_olap_dim_att column that holds a source row's key;
    // the callers pass literals.
    void UpdateColumnKey(std::wstring_view keyColumn, const std::wstring& columnName, int32_t attributeKey);
};

}  // namespace Quorix::Dao
