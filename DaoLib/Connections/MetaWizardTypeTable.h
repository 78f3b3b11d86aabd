#pragma once
// The data-type mapping rules of the naming wizard (qx_meta_wizard_type):
// each rule of a naming-wizard set maps an input data type to an output data
// type with the transformation, flag, collation and format texts that go
// with it. The texts are stored as given. Only the insert differs between
// the repository databases, in how the new key is made and read back.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_META_WIZARD_TYPE_COLUMNS(COLUMN)                                                                            \
    COLUMN(Integer, mwt_wizard_set_key)                                                                                \
    COLUMN(Integer, mwt_wizard_key)                                                                                    \
    COLUMN(Text, mwt_data_type_in, 256)                                                                                \
    COLUMN(Integer, mwt_order)                                                                                         \
    COLUMN(Text, mwt_active_flag, 1)                                                                                   \
    COLUMN(Text, mwt_data_type_out, 256)                                                                               \
    COLUMN(Text, mwt_transform_type, 1)                                                                                \
    COLUMN(Text, mwt_transform_model, 4000)                                                                            \
    COLUMN(Text, mwt_transform_code, 4000)                                                                             \
    COLUMN(Text, mwt_attributes, 4000)                                                                                 \
    COLUMN(Text, mwt_nulls, 1)                                                                                         \
    COLUMN(Text, mwt_numeric, 1)                                                                                       \
    COLUMN(Text, mwt_additive, 1)                                                                                      \
    COLUMN(Text, mwt_collation_out, 256)                                                                               \
    COLUMN(Text, mwt_format_out, 64)

struct MetaWizardTypeTableRow {
    QX_DAO_ROW(MetaWizardTypeTableRow, QX_META_WIZARD_TYPE_COLUMNS)
};

// Every column of a rule but its key, as Insert and Update write them.
struct MetaWizardTypeValues {
    int32_t mwt_wizard_set_key = 0;
    std::wstring mwt_data_type_in;
    int32_t mwt_order = 0;
    std::wstring mwt_active_flag;
    std::wstring mwt_data_type_out;
    std::wstring mwt_transform_type;
    std::wstring mwt_transform_model;
    std::wstring mwt_transform_code;
    std::wstring mwt_attributes;
    std::wstring mwt_nulls;
    std::wstring mwt_numeric;
    std::wstring mwt_additive;
    std::wstring mwt_collation_out;
    std::wstring mwt_format_out;
};

class IMetaWizardTypeTable {
public:
    virtual ~IMetaWizardTypeTable() = default;
    // The new rule's key; -1 when it cannot be read back.
    virtual int32_t Insert(const MetaWizardTypeValues& values) = 0;
    // The set's rules by their order.
    virtual RowSet<MetaWizardTypeTableRow> GetBySetKey(int32_t setKey) = 0;
    virtual RowSet<MetaWizardTypeTableRow> GetByKey(int32_t key) = 0;
    // Each returns false when no rule matched.
    virtual bool Update(int32_t key, const MetaWizardTypeValues& values) = 0;
    virtual bool DeleteBySetKey(int32_t setKey) = 0;
    virtual bool DeleteByKey(int32_t key) = 0;
};

class MetaWizardTypeTable : public RepositoryBoundTable<IMetaWizardTypeTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<MetaWizardTypeTableRow> GetBySetKey(int32_t setKey) override;
    RowSet<MetaWizardTypeTableRow> GetByKey(int32_t key) override;
    bool Update(int32_t key, const MetaWizardTypeValues& values) override;
    bool DeleteBySetKey(int32_t setKey) override;
    bool DeleteByKey(int32_t key) override;

protected:
    // The INSERT: the key column written with keyValue, or left out when
    // keyValue is empty; output stands between column list and VALUES.
    SqlText InsertRule(const MetaWizardTypeValues& values, std::wstring_view keyValue,
                       std::wstring_view output = {}) const;
};

// SQL Server returns the identity value from the insert itself.
class MetaWizardTypeTableSqlServer : public MetaWizardTypeTable {
public:
    using MetaWizardTypeTable::MetaWizardTypeTable;
    int32_t Insert(const MetaWizardTypeValues& values) override;
};

// DB2 asks for this session's identity value.
class MetaWizardTypeTableDb2 : public MetaWizardTypeTable {
public:
    using MetaWizardTypeTable::MetaWizardTypeTable;
    int32_t Insert(const MetaWizardTypeValues& values) override;
};

// Oracle draws the key from qx_meta_wizard_type_seq and reads it back as the
// sequence's current value of this session.
class MetaWizardTypeTableOracle : public MetaWizardTypeTable {
public:
    using MetaWizardTypeTable::MetaWizardTypeTable;
    int32_t Insert(const MetaWizardTypeValues& values) override;
};

// Teradata makes the key when given NULL; the new rule is found again by its
// set, data types and order, there being no session-bound read-back.
class MetaWizardTypeTableTeradata : public MetaWizardTypeTable {
public:
    using MetaWizardTypeTable::MetaWizardTypeTable;
    int32_t Insert(const MetaWizardTypeValues& values) override;
};

}  // namespace Quorix::Dao
