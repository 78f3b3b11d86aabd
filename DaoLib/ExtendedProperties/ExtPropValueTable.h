#pragma once
// The values of extended properties (qx_ext_prop_value): one row per object
// and definition, the value as text. The object may be any metadata object,
// an index (by its index key) or a connection.

#include <cstdint>
#include <set>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_EXT_PROP_VALUE_COLUMNS(COLUMN)                                                                              \
    COLUMN(Integer, epv_def_key)                                                                                       \
    COLUMN(Integer, epv_obj_key)                                                                                       \
    COLUMN(Text, epv_value, 4000)

struct ExtPropValueTableRow {
    QX_DAO_ROW(ExtPropValueTableRow, QX_EXT_PROP_VALUE_COLUMNS)
};

// A definition by variable name is the definition of that name compared
// case-blind; two of one name make the repository reject the statement. The
// writes report nothing: one that matches no row changes nothing.
class IExtPropValueTable {
public:
    virtual ~IExtPropValueTable() = default;
    // Values whose definition no longer exists.
    virtual RowSet<ExtPropValueTableRow> GetWithoutDefinition() = 0;
    // Values whose object no longer exists.
    virtual RowSet<ExtPropValueTableRow> GetWithoutObject() = 0;
    virtual RowSet<ExtPropValueTableRow> GetByObjectKeyAndVariableName(int32_t objectKey,
                                                                       const std::wstring& variableName) = 0;
    virtual void Insert(int32_t objectKey, int32_t definitionKey, const std::wstring& value) = 0;
    // Every value of the source object once more for the target object, in
    // one statement; values the target holds already are not merged.
    virtual void CopyFromObject(int32_t sourceObjectKey, int32_t targetObjectKey) = 0;
    virtual void UpdateByVariableName(int32_t objectKey, const std::wstring& variableName,
                                      const std::wstring& value) = 0;
    virtual void Update(int32_t objectKey, int32_t definitionKey, const std::wstring& value) = 0;
    virtual void DeleteByObjectKeyAndVariableName(int32_t objectKey, const std::wstring& variableName) = 0;
    virtual void DeleteByObjectKeyAndDefKey(int32_t objectKey, int32_t definitionKey) = 0;
    virtual void DeleteByObjectKey(int32_t objectKey) = 0;
    // The values of every one of the definitions; no keys send nothing.
    virtual void DeleteByDefKeys(const std::set<int32_t>& definitionKeys) = 0;
};

class ExtPropValueTable : public RepositoryBoundTable<IExtPropValueTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ExtPropValueTableRow> GetWithoutDefinition() override;
    RowSet<ExtPropValueTableRow> GetWithoutObject() override;
    RowSet<ExtPropValueTableRow> GetByObjectKeyAndVariableName(int32_t objectKey,
                                                               const std::wstring& variableName) override;
    void Insert(int32_t objectKey, int32_t definitionKey, const std::wstring& value) override;
    void CopyFromObject(int32_t sourceObjectKey, int32_t targetObjectKey) override;
    void UpdateByVariableName(int32_t objectKey, const std::wstring& variableName, const std::wstring& value) override;
    void Update(int32_t objectKey, int32_t definitionKey, const std::wstring& value) override;
    void DeleteByObjectKeyAndVariableName(int32_t objectKey, const std::wstring& variableName) override;
    void DeleteByObjectKeyAndDefKey(int32_t objectKey, int32_t definitionKey) override;
    void DeleteByObjectKey(int32_t objectKey) override;
    void DeleteByDefKeys(const std::set<int32_t>& definitionKeys) override;

private:
    RowSet<ExtPropValueTableRow> Select(const std::wstring& condition);
    // "(SELECT epd_key FROM ...qx_ext_prop_def WHERE UPPER(epd_variable_name)
    // = UPPER('name'))".
    std::wstring DefinitionByName(const std::wstring& variableName) const;
};

}  // namespace Quorix::Dao
