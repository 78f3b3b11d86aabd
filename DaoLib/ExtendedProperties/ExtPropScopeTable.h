#pragma once
// The scopes extended properties can be enabled for (qx_ext_prop_scope).
// Scope ids are the caller's; nothing here makes them.

#include <vector>

#include "DaoLib/ExtendedProperties/ExtendedPropertyScope.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_EXT_PROP_SCOPE_COLUMNS(COLUMN)                                                                              \
    COLUMN(Integer, eps_id)                                                                                            \
    COLUMN(Text, eps_con_type, 1)                                                                                      \
    COLUMN(Integer, eps_obj_type)                                                                                      \
    COLUMN(Integer, eps_db_type)

struct ExtPropScopeTableRow {
    QX_DAO_ROW(ExtPropScopeTableRow, QX_EXT_PROP_SCOPE_COLUMNS)
};

class IExtPropScopeTable {
public:
    virtual ~IExtPropScopeTable() = default;
    // Adds, in the given order, each scope whose id the table lacks (the ids
    // are read once, first). A connection type 0 and object or database
    // types 0 are written as NULL.
    virtual void InsertMissing(const std::vector<ExtendedPropertyScope>& scopes) = 0;
    // Every scope as ReadScope makes it, in the repository's order.
    virtual std::vector<ExtendedPropertyScope> GetAll() = 0;
};

class ExtPropScopeTable : public NameBoundTable<IExtPropScopeTable> {
public:
    using NameBoundTable::NameBoundTable;

    void InsertMissing(const std::vector<ExtendedPropertyScope>& scopes) override;
    std::vector<ExtendedPropertyScope> GetAll() override;
};

}  // namespace Quorix::Dao
