#pragma once
// Which definitions are enabled for which scopes (qx_ext_prop_def_scope):
// one row per enabled (definition, scope) pair.

#include <cstdint>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_EXT_PROP_DEF_SCOPE_COLUMNS(COLUMN)                                                                          \
    COLUMN(Integer, epds_def_key)                                                                                      \
    COLUMN(Integer, epds_scope_id)

struct ExtPropDefScopeTableRow {
    QX_DAO_ROW(ExtPropDefScopeTableRow, QX_EXT_PROP_DEF_SCOPE_COLUMNS)
};

class IExtPropDefScopeTable {
public:
    virtual ~IExtPropDefScopeTable() = default;
    virtual void Insert(int32_t definitionKey, int32_t scopeId) = 0;
    // One Insert per scope id, in order; a failing one stops the rest.
    virtual void InsertScopes(int32_t definitionKey, const std::vector<int32_t>& scopeIds) = 0;
    virtual bool Exists(int32_t definitionKey, int32_t scopeId) = 0;
    virtual RowSet<ExtPropDefScopeTableRow> GetByDefKey(int32_t definitionKey) = 0;
    // Both deletes return false when no link matched.
    virtual bool DeleteByDefKey(int32_t definitionKey) = 0;
    virtual bool Delete(int32_t definitionKey, int32_t scopeId) = 0;
};

class ExtPropDefScopeTable : public RepositoryBoundTable<IExtPropDefScopeTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(int32_t definitionKey, int32_t scopeId) override;
    void InsertScopes(int32_t definitionKey, const std::vector<int32_t>& scopeIds) override;
    bool Exists(int32_t definitionKey, int32_t scopeId) override;
    RowSet<ExtPropDefScopeTableRow> GetByDefKey(int32_t definitionKey) override;
    bool DeleteByDefKey(int32_t definitionKey) override;
    bool Delete(int32_t definitionKey, int32_t scopeId) override;

private:
    RowSet<ExtPropDefScopeTableRow> Select(const std::wstring& condition);
};

}  // namespace Quorix::Dao
