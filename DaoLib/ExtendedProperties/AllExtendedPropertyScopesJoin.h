#pragma once
// Every scope, ticked where it is linked to one definition.

#include <cstdint>
#include <vector>

#include "DaoLib/ExtendedProperties/ExtendedPropertyScope.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_ALL_EXTENDED_PROPERTY_SCOPES_COLUMNS(COLUMN)                                                                \
    COLUMN(Integer, eps_id)                                                                                            \
    COLUMN(Text, eps_con_type, 1)                                                                                      \
    COLUMN(Integer, eps_obj_type)                                                                                      \
    COLUMN(Integer, eps_db_type)                                                                                       \
    COLUMN(Integer, epds_scope_id)

// epds_scope_id is the linked scope's id, NULL when it is not linked.
struct AllExtendedPropertyScopesJoinRow {
    QX_DAO_ROW(AllExtendedPropertyScopesJoinRow, QX_ALL_EXTENDED_PROPERTY_SCOPES_COLUMNS)
};

class IAllExtendedPropertyScopesJoin {
public:
    virtual ~IAllExtendedPropertyScopesJoin() = default;
    // One element per scope (as ReadScope makes it), ticked when the
    // definition is linked to it, in the repository's order.
    virtual std::vector<ExtendedPropertyScope> GetForDefinition(int32_t definitionKey) = 0;
};

class AllExtendedPropertyScopesJoin : public RepositoryBoundTable<IAllExtendedPropertyScopesJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    std::vector<ExtendedPropertyScope> GetForDefinition(int32_t definitionKey) override;
};

}  // namespace Quorix::Dao
