#pragma once
// The version copies of the objects' attribute documents
// (qx_object_attributes_v): a document of an object and type under a
// version number. Types are compared case-blind, as in the live table;
// documents are read as wide as the live table's and written as bound
// parameters. One class serves every repository database.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OBJECT_ATTRIBUTES_V_COLUMNS(COLUMN)                                                                         \
    COLUMN(Integer, oat_version_no)                                                                                    \
    COLUMN(Integer, oat_obj_key)                                                                                       \
    COLUMN(Text, oat_att_type, 64)                                                                                     \
    COLUMN(Text, oat_att_values_json, 40000)

struct ObjectAttributesVTableRow {
    QX_DAO_ROW(ObjectAttributesVTableRow, QX_OBJECT_ATTRIBUTES_V_COLUMNS)
};

class IObjectAttributesVTable {
public:
    virtual ~IObjectAttributesVTable() = default;
    // Every version copy of the object's document of the type, in the
    // database's order.
    virtual RowSet<ObjectAttributesVTableRow> ListByObjectKeyAndType(int32_t objectKey, const std::wstring& type) = 0;
    // Replaces the document of that version, and of no other; false when
    // there is none.
    virtual bool Update(int32_t objectKey, int32_t versionNo, const std::wstring& type,
                        const std::wstring& document) = 0;
    // Removes every copy of the object's document of the type; false when
    // there is none.
    virtual bool Delete(int32_t objectKey, const std::wstring& type) = 0;
};

class ObjectAttributesVTable : public RepositoryBoundTable<IObjectAttributesVTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ObjectAttributesVTableRow> ListByObjectKeyAndType(int32_t objectKey, const std::wstring& type) override;
    bool Update(int32_t objectKey, int32_t versionNo, const std::wstring& type, const std::wstring& document) override;
    bool Delete(int32_t objectKey, const std::wstring& type) override;
};

}  // namespace Quorix::Dao
