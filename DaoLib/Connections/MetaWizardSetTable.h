#pragma once
// The naming-wizard sets (qx_meta_wizard_set): key, name and description.
// The name and data-type mappings of a set point to it by its key and are
// left in place when the set goes. Only the insert differs between the
// repository databases, in how the new key is made and read back.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_META_WIZARD_SET_COLUMNS(COLUMN)                                                                             \
    COLUMN(Integer, mws_wizard_set_key)                                                                                \
    COLUMN(Text, mws_name, 64)                                                                                         \
    COLUMN(Text, mws_description, 4000)

struct MetaWizardSetTableRow {
    QX_DAO_ROW(MetaWizardSetTableRow, QX_META_WIZARD_SET_COLUMNS)
};

// Names are compared case-blind.
class IMetaWizardSetTable {
public:
    virtual ~IMetaWizardSetTable() = default;
    // The new set's key; -1 when it cannot be read back.
    virtual int32_t Insert(const std::wstring& name, const std::wstring& description) = 0;
    virtual RowSet<MetaWizardSetTableRow> List() = 0;
    virtual RowSet<MetaWizardSetTableRow> GetByKey(int32_t key) = 0;
    // The sets of the name but the one with excludedKey (-1: none excluded).
    virtual RowSet<MetaWizardSetTableRow> GetByName(const std::wstring& name, int32_t excludedKey = -1) = 0;
    // Each returns false when no set matched.
    virtual bool Update(int32_t key, const std::wstring& name, const std::wstring& description) = 0;
    virtual bool DeleteByKey(int32_t key) = 0;
    virtual bool DeleteByName(const std::wstring& name) = 0;
};

class MetaWizardSetTable : public RepositoryBoundTable<IMetaWizardSetTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<MetaWizardSetTableRow> List() override;
    RowSet<MetaWizardSetTableRow> GetByKey(int32_t key) override;
    RowSet<MetaWizardSetTableRow> GetByName(const std::wstring& name, int32_t excludedKey) override;
    bool Update(int32_t key, const std::wstring& name, const std::wstring& description) override;
    bool DeleteByKey(int32_t key) override;
    bool DeleteByName(const std::wstring& name) override;

protected:
    // The INSERT: the key column written with keyValue, or left out when
    // keyValue is empty; output stands between column list and VALUES.
    SqlText InsertSet(const std::wstring& name, const std::wstring& description, std::wstring_view keyValue,
                      std::wstring_view output = {}) const;
};

// SQL Server returns the identity value from the insert itself.
class MetaWizardSetTableSqlServer : public MetaWizardSetTable {
public:
    using MetaWizardSetTable::MetaWizardSetTable;
    int32_t Insert(const std::wstring& name, const std::wstring& description) override;
};

// DB2 asks for this session's identity value.
class MetaWizardSetTableDb2 : public MetaWizardSetTable {
public:
    using MetaWizardSetTable::MetaWizardSetTable;
    int32_t Insert(const std::wstring& name, const std::wstring& description) override;
};

// Oracle draws the key from qx_meta_wizard_set_seq and reads it back as the
// sequence's current value of this session.
class MetaWizardSetTableOracle : public MetaWizardSetTable {
public:
    using MetaWizardSetTable::MetaWizardSetTable;
    int32_t Insert(const std::wstring& name, const std::wstring& description) override;
};

// Teradata makes the key when given NULL; the new set is found again by its
// name and description, there being no session-bound read-back.
class MetaWizardSetTableTeradata : public MetaWizardSetTable {
public:
    using MetaWizardSetTable::MetaWizardSetTable;
    int32_t Insert(const std::wstring& name, const std::wstring& description) override;
};

}  // namespace Quorix::Dao
