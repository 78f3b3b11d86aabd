#pragma once
// Check-outs of objects (qx_obj_checkout): who has an object checked out,
// since and until when, why and how to reach them. The check-out password is
// never read into a row: it stays in the repository.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OBJ_CHECKOUT_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, oc_obj_key)                                                                                        \
    COLUMN(Integer, oc_user_key)                                                                                       \
    COLUMN(Timestamp, oc_checkout_date)                                                                                \
    COLUMN(Timestamp, oc_checkout_till)                                                                                \
    COLUMN(Text, oc_checkout_by, 64)                                                                                   \
    COLUMN(Text, oc_checkout_reason, 4000)                                                                             \
    COLUMN(Text, oc_checkout_contact, 4000)                                                                            \
    COLUMN(Text, oc_checkout_flags, 4000)

struct ObjCheckoutTableRow {
    QX_DAO_ROW(ObjCheckoutTableRow, QX_OBJ_CHECKOUT_COLUMNS)
};

class IObjCheckoutTable {
public:
    virtual ~IObjCheckoutTable() = default;
    virtual RowSet<ObjCheckoutTableRow> GetByObjectKey(int32_t objectKey) = 0;
    // The check-outs of the objects of that name, case-blind: the index of
    // that table name for type 10, else the registry object of that name
    // whatever its type.
    virtual RowSet<ObjCheckoutTableRow> GetByObjectTypeAndName(int32_t objectTypeKey, const std::wstring& name) = 0;
    // Whether any object (a key other than 0) is checked out.
    virtual bool AnyCheckoutExists() = 0;
    virtual void DeleteByObjectKey(int32_t objectKey) = 0;
};

class ObjCheckoutTable : public RepositoryBoundTable<IObjCheckoutTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ObjCheckoutTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<ObjCheckoutTableRow> GetByObjectTypeAndName(int32_t objectTypeKey, const std::wstring& name) override;
    bool AnyCheckoutExists() override;
    void DeleteByObjectKey(int32_t objectKey) override;
};

}  // namespace Quorix::Dao
