#pragma once
// The attribute documents of the columns of objects (qx_column_attributes):
// one JSON text per object, column and attribute type, stored and returned
// as it is. Types are compared case-blind. Documents of up to 40,000
// characters are written as bound parameters, beyond what a literal holds on
// some databases, and read whole. The repository databases share every
// statement.

#include <cstdint>
#include <optional>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_COLUMN_ATTRIBUTES_COLUMNS(COLUMN)                                                                           \
    COLUMN(Integer, ca_obj_key)                                                                                        \
    COLUMN(Integer, ca_col_key)                                                                                        \
    COLUMN(Text, ca_att_type, 64)                                                                                      \
    COLUMN(Text, ca_att_values_json, 40000)

struct ColumnAttributesTableRow {
    QX_DAO_ROW(ColumnAttributesTableRow, QX_COLUMN_ATTRIBUTES_COLUMNS)
};

class IColumnAttributesTable {
public:
    virtual ~IColumnAttributesTable() = default;
    // Every document, by object key.
    virtual RowSet<ColumnAttributesTableRow> List() = 0;
    // Empty when the column has no document of the type; two documents of
    // types that differ only in case are an error of the metadata.
    virtual std::optional<ColumnAttributesTableRow> GetByObjectKeyColumnKeyAndType(int32_t objectKey, int32_t columnKey,
                                                                                   const std::wstring& type) = 0;
    virtual void Insert(int32_t objectKey, int32_t columnKey, const std::wstring& type,
                        const std::wstring& document) = 0;
    // Each returns false when the column has no document of the type.
    virtual bool Update(int32_t objectKey, int32_t columnKey, const std::wstring& type,
                        const std::wstring& document) = 0;
    virtual bool Delete(int32_t objectKey, int32_t columnKey, const std::wstring& type) = 0;
};

class ColumnAttributesTable : public NameBoundTable<IColumnAttributesTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<ColumnAttributesTableRow> List() override;
    std::optional<ColumnAttributesTableRow> GetByObjectKeyColumnKeyAndType(int32_t objectKey, int32_t columnKey,
                                                                           const std::wstring& type) override;
    void Insert(int32_t objectKey, int32_t columnKey, const std::wstring& type, const std::wstring& document) override;
    bool Update(int32_t objectKey, int32_t columnKey, const std::wstring& type, const std::wstring& document) override;
    bool Delete(int32_t objectKey, int32_t columnKey, const std::wstring& type) override;

private:
    // "ca_obj_key = {objectKey} AND ca_col_key = {columnKey} AND
    // UPPER(ca_att_type) = UPPER('{type}')"
    static std::wstring DocumentOf(int32_t objectKey, int32_t columnKey, const std::wstring& type);
};

// The class the factory makes for each repository database.
class ColumnAttributesTableSqlServer : public ColumnAttributesTable {
public:
    using ColumnAttributesTable::ColumnAttributesTable;
};
class ColumnAttributesTableDb2 : public ColumnAttributesTable {
public:
    using ColumnAttributesTable::ColumnAttributesTable;
};
class ColumnAttributesTableTeradata : public ColumnAttributesTable {
public:
    using ColumnAttributesTable::ColumnAttributesTable;
};
class ColumnAttributesTableOracle : public ColumnAttributesTable {
public:
    using ColumnAttributesTable::ColumnAttributesTable;
};

}  // namespace Quorix::Dao
