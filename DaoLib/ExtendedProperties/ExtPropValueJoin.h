#pragma once
// For one object, every definition enabled for its kind (a connection type,
// a database type or an object type) with the value the object holds for
// it, if any.

#include <cstdint>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_EXT_PROP_VALUE_JOIN_COLUMNS(COLUMN)                                                                         \
    COLUMN(Integer, epd_key)                                                                                           \
    COLUMN(Text, epd_variable_name, 64)                                                                                \
    COLUMN(Text, epd_display_name, 64)                                                                                 \
    COLUMN(Text, epd_desc, 4000)                                                                                       \
    COLUMN(Text, epv_value, 4000)                                                                                      \
    COLUMN(Text, epd_mask, 1)                                                                                          \
    COLUMN(Text, oo_name, 64)

// epv_value and oo_name (the object holding the value) are NULL for a
// definition without a value.
struct ExtPropValueJoinRow {
    QX_DAO_ROW(ExtPropValueJoinRow, QX_EXT_PROP_VALUE_JOIN_COLUMNS)
};

// One row per enabled definition and value held, by definition order.
class IExtPropValueJoin {
public:
    virtual ~IExtPropValueJoin() = default;
    virtual RowSet<ExtPropValueJoinRow> GetByConnectionType(int32_t objectKey, wchar_t connectionType) = 0;
    virtual RowSet<ExtPropValueJoinRow> GetByDatabaseType(int32_t objectKey, int32_t databaseType) = 0;
    // An index (object type 10) takes the definitions enabled for the object
    // type of its table.
    virtual RowSet<ExtPropValueJoinRow> GetByObjectType(int32_t objectKey, int32_t objectType) = 0;
    // The values of the object and of all its indexes, by object name, then
    // definition order.
    virtual RowSet<ExtPropValueJoinRow> GetByObjectTypeWithIndexes(int32_t objectKey, int32_t objectType) = 0;
};

struct ScopeKindTests;

class ExtPropValueJoin : public RepositoryBoundTable<IExtPropValueJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ExtPropValueJoinRow> GetByConnectionType(int32_t objectKey, wchar_t connectionType) override;
    RowSet<ExtPropValueJoinRow> GetByDatabaseType(int32_t objectKey, int32_t databaseType) override;
    RowSet<ExtPropValueJoinRow> GetByObjectType(int32_t objectKey, int32_t objectType) override;
    RowSet<ExtPropValueJoinRow> GetByObjectTypeWithIndexes(int32_t objectKey, int32_t objectType) override;

private:
    RowSet<ExtPropValueJoinRow> Select(int32_t objectKey, const ScopeKindTests& tests, bool withIndexes);
    // The test of eps_obj_type for an object of the type.
    std::wstring ObjectTypeTest(int32_t objectKey, int32_t objectType) const;
};

}  // namespace Quorix::Dao
