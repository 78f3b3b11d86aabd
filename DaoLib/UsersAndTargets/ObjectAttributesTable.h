#pragma once
// The attribute documents of objects (qx_object_attributes): one JSON text
// per object and attribute type ("ConnectionProperties" ...), stored and
// returned as it is. Types are compared case-blind. Documents of up to
// 40,000 characters are written as bound parameters, beyond what a literal
// holds on some databases, and read whole. The repository databases share
// every statement.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_OBJECT_ATTRIBUTES_COLUMNS(COLUMN)                                                                           \
    COLUMN(Integer, oat_obj_key) COLUMN(Text, oat_att_type, 64) COLUMN(Text, oat_att_values_json, 40000)

struct ObjectAttributesTableRow {
    QX_DAO_ROW(ObjectAttributesTableRow, QX_OBJECT_ATTRIBUTES_COLUMNS)
};

class IObjectAttributesTable {
public:
    virtual ~IObjectAttributesTable() = default;
    // Every document, by object key.
    virtual RowSet<ObjectAttributesTableRow> List() = 0;
    // Empty when the object has no document of the type; two documents of
    // types that differ only in case are an error of the metadata.
    virtual std::optional<ObjectAttributesTableRow> GetByObjectKeyAndType(int32_t objectKey,
                                                                          const std::wstring& type) = 0;
    virtual void Insert(int32_t objectKey, const std::wstring& type, const std::wstring& document) = 0;
    // Each returns false when the object has no document of the type.
    virtual bool Update(int32_t objectKey, const std::wstring& type, const std::wstring& document) = 0;
    virtual bool Delete(int32_t objectKey, const std::wstring& type) = 0;
};

class ObjectAttributesTable : public NameBoundTable<IObjectAttributesTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<ObjectAttributesTableRow> List() override;
    std::optional<ObjectAttributesTableRow> GetByObjectKeyAndType(int32_t objectKey, const std::wstring& type) override;
    void Insert(int32_t objectKey, const std::wstring& type, const std::wstring& document) override;
    bool Update(int32_t objectKey, const std::wstring& type, const std::wstring& document) override;
    bool Delete(int32_t objectKey, const std::wstring& type) override;
};

// The class the factory makes for each repository database.
class ObjectAttributesTableSqlServer : public ObjectAttributesTable {
public:
    using ObjectAttributesTable::ObjectAttributesTable;
};
class ObjectAttributesTableDb2 : public ObjectAttributesTable {
public:
    using ObjectAttributesTable::ObjectAttributesTable;
};
class ObjectAttributesTableTeradata : public ObjectAttributesTable {
public:
    using ObjectAttributesTable::ObjectAttributesTable;
};
class ObjectAttributesTableOracle : public ObjectAttributesTable {
public:
    using ObjectAttributesTable::ObjectAttributesTable;
};

}  // namespace Quorix::Dao
