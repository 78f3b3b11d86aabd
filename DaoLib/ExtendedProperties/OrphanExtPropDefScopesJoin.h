#pragma once
// Links between definitions and scopes whose definition or scope is gone.

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// One key or id per row, whatever the query selects into it.
#define QX_ORPHAN_EXT_PROP_DEF_SCOPES_COLUMNS(COLUMN) COLUMN(Integer, eps_id)

struct OrphanExtPropDefScopesJoinRow {
    QX_DAO_ROW(OrphanExtPropDefScopesJoinRow, QX_ORPHAN_EXT_PROP_DEF_SCOPES_COLUMNS)
};

class IOrphanExtPropDefScopesJoin {
public:
    virtual ~IOrphanExtPropDefScopesJoin() = default;
    // Each definition key that links name but the definitions lack, once.
    virtual RowSet<OrphanExtPropDefScopesJoinRow> GetOrphanDefinitionKeys() = 0;
    // Each scope id that links name but the scopes lack, once.
    virtual RowSet<OrphanExtPropDefScopesJoinRow> GetOrphanScopeIds() = 0;
};

class OrphanExtPropDefScopesJoin : public RepositoryBoundTable<IOrphanExtPropDefScopesJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<OrphanExtPropDefScopesJoinRow> GetOrphanDefinitionKeys() override;
    RowSet<OrphanExtPropDefScopesJoinRow> GetOrphanScopeIds() override;
};

}  // namespace Quorix::Dao
