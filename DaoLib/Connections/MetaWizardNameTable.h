#pragma once
// The name mappings of the naming-wizard sets (qx_meta_wizard_name): each
// maps an input name to an output name and display name, with an order
// number, an active flag and an attributes text, all stored as given. The
// look-ups and deletions by name compare case-blind and span every set. Only
// the insert differs between the repository databases, in how the new key
// is made and read back.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_META_WIZARD_NAME_COLUMNS(COLUMN)                                                                            \
    COLUMN(Integer, mwn_wizard_set_key)                                                                                \
    COLUMN(Integer, mwn_wizard_key)                                                                                    \
    COLUMN(Text, mwn_name_in, 64)                                                                                      \
    COLUMN(Integer, mwn_order)                                                                                         \
    COLUMN(Text, mwn_active_flag, 1)                                                                                   \
    COLUMN(Text, mwn_name_out, 64)                                                                                     \
    COLUMN(Text, mwn_display_name_out, 256)                                                                            \
    COLUMN(Text, mwn_attributes, 4000)

struct MetaWizardNameTableRow {
    QX_DAO_ROW(MetaWizardNameTableRow, QX_META_WIZARD_NAME_COLUMNS)
};

class IMetaWizardNameTable {
public:
    virtual ~IMetaWizardNameTable() = default;
    // A mapping of the set setKey; the database makes its key, which is
    // returned (-1 when it cannot be read back).
    virtual int32_t Insert(int32_t setKey, const std::wstring& nameIn, int32_t order, const std::wstring& activeFlag,
                           const std::wstring& nameOut, const std::wstring& displayNameOut,
                           const std::wstring& attributes) = 0;
    virtual RowSet<MetaWizardNameTableRow> GetBySetKey(int32_t setKey) = 0;
    virtual RowSet<MetaWizardNameTableRow> GetByKey(int32_t key) = 0;
    virtual RowSet<MetaWizardNameTableRow> GetByNameIn(const std::wstring& nameIn) = 0;
    virtual RowSet<MetaWizardNameTableRow> GetByNameOut(const std::wstring& nameOut) = 0;
    virtual RowSet<MetaWizardNameTableRow> GetByDisplayNameOut(const std::wstring& displayNameOut) = 0;
    // Rewrites every column but the key, the set included. Each change
    // returns false when no mapping matched.
    virtual bool Update(int32_t key, int32_t setKey, const std::wstring& nameIn, int32_t order,
                        const std::wstring& activeFlag, const std::wstring& nameOut, const std::wstring& displayNameOut,
                        const std::wstring& attributes) = 0;
    virtual bool DeleteBySetKey(int32_t setKey) = 0;
    virtual bool DeleteByKey(int32_t key) = 0;
    virtual bool DeleteByNameIn(const std::wstring& nameIn) = 0;
    virtual bool DeleteByNameOut(const std::wstring& nameOut) = 0;
    virtual bool DeleteByDisplayNameOut(const std::wstring& displayNameOut) = 0;
};

class MetaWizardNameTable : public RepositoryBoundTable<IMetaWizardNameTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<MetaWizardNameTableRow> GetBySetKey(int32_t setKey) override;
    RowSet<MetaWizardNameTableRow> GetByKey(int32_t key) override;
    RowSet<MetaWizardNameTableRow> GetByNameIn(const std::wstring& nameIn) override;
    RowSet<MetaWizardNameTableRow> GetByNameOut(const std::wstring& nameOut) override;
    RowSet<MetaWizardNameTableRow> GetByDisplayNameOut(const std::wstring& displayNameOut) override;
    bool Update(int32_t key, int32_t setKey, const std::wstring& nameIn, int32_t order, const std::wstring& activeFlag,
                const std::wstring& nameOut, const std::wstring& displayNameOut,
                const std::wstring& attributes) override;
    bool DeleteBySetKey(int32_t setKey) override;
    bool DeleteByKey(int32_t key) override;
    bool DeleteByNameIn(const std::wstring& nameIn) override;
    bool DeleteByNameOut(const std::wstring& nameOut) override;
    bool DeleteByDisplayNameOut(const std::wstring& displayNameOut) override;

protected:
    // The INSERT: the key column written with keyValue, or left out when
    // keyValue is empty; output stands between column list and VALUES.
    SqlText InsertMapping(int32_t setKey, const std::wstring& nameIn, int32_t order, const std::wstring& activeFlag,
                          const std::wstring& nameOut, const std::wstring& displayNameOut,
                          const std::wstring& attributes, std::wstring_view keyValue,
                          std::wstring_view output = {}) const;

private:
    RowSet<MetaWizardNameTableRow> SelectWhere(const std::wstring& condition);
    bool DeleteWhere(const std::wstring& condition);
};

// SQL Server returns the identity value from the insert itself.
class MetaWizardNameTableSqlServer : public MetaWizardNameTable {
public:
    using MetaWizardNameTable::MetaWizardNameTable;
    int32_t Insert(int32_t setKey, const std::wstring& nameIn, int32_t order, const std::wstring& activeFlag,
                   const std::wstring& nameOut, const std::wstring& displayNameOut,
                   const std::wstring& attributes) override;
};

// DB2 asks for this session's identity value.
class MetaWizardNameTableDb2 : public MetaWizardNameTable {
public:
    using MetaWizardNameTable::MetaWizardNameTable;
    int32_t Insert(int32_t setKey, const std::wstring& nameIn, int32_t order, const std::wstring& activeFlag,
                   const std::wstring& nameOut, const std::wstring& displayNameOut,
                   const std::wstring& attributes) override;
};

// Oracle draws the key from qx_meta_wizard_name_seq and reads it back as the
// sequence's current value of this session.
class MetaWizardNameTableOracle : public MetaWizardNameTable {
public:
    using MetaWizardNameTable::MetaWizardNameTable;
    int32_t Insert(int32_t setKey, const std::wstring& nameIn, int32_t order, const std::wstring& activeFlag,
                   const std::wstring& nameOut, const std::wstring& displayNameOut,
                   const std::wstring& attributes) override;
};

// Teradata makes the key when given NULL; the new mapping is found again by
// its set and input name, there being no session-bound read-back.
class MetaWizardNameTableTeradata : public MetaWizardNameTable {
public:
    using MetaWizardNameTable::MetaWizardNameTable;
    int32_t Insert(int32_t setKey, const std::wstring& nameIn, int32_t order, const std::wstring& activeFlag,
                   const std::wstring& nameOut, const std::wstring& displayNameOut,
                   const std::wstring& attributes) override;
};

}  // namespace Quorix::Dao
