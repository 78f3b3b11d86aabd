#pragma once
// The definitions of extended properties (qx_ext_prop_def): a key, the
// variable name (compared case-blind) by which texts refer to the property,
// a display name, a description, a mask flag and a display order. Only the
// insert differs between the databases, in how the new key is made and read
// back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_EXT_PROP_DEF_COLUMNS(COLUMN)                                                                                \
    COLUMN(Integer, epd_key)                                                                                           \
    COLUMN(Text, epd_variable_name, 64)                                                                                \
    COLUMN(Text, epd_display_name, 64)                                                                                 \
    COLUMN(Text, epd_desc, 4000)                                                                                       \
    COLUMN(Text, epd_mask, 1)                                                                                          \
    COLUMN(Integer, epd_order)

struct ExtPropDefTableRow {
    QX_DAO_ROW(ExtPropDefTableRow, QX_EXT_PROP_DEF_COLUMNS)
};

// The mask flag is written 'Y' or 'N'.
class IExtPropDefTable {
public:
    virtual ~IExtPropDefTable() = default;
    // Each insert returns the new definition's key, -1 when it cannot be
    // read back.
    virtual int32_t Insert(const std::wstring& variableName, const std::wstring& displayName,
                           const std::wstring& description, bool mask, int32_t order) = 0;
    // Ordered after every definition there is: the highest order plus 1, or
    // 0 in an empty table.
    virtual int32_t Insert(const std::wstring& variableName, const std::wstring& displayName,
                           const std::wstring& description, bool mask) = 0;
    // By display order.
    virtual RowSet<ExtPropDefTableRow> GetAll() = 0;
    // The first definition of the name; further ones are not looked at.
    virtual std::optional<ExtPropDefTableRow> GetByVariableName(const std::wstring& variableName) = 0;
    // Update and delete return false when no definition has the key. The
    // delete leaves the definition's scopes and values alone.
    virtual bool Update(int32_t key, const std::wstring& variableName, const std::wstring& displayName,
                        const std::wstring& description, bool mask, int32_t order) = 0;
    virtual bool DeleteByKey(int32_t key) = 0;
};

class ExtPropDefTable : public RepositoryBoundTable<IExtPropDefTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    int32_t Insert(const std::wstring& variableName, const std::wstring& displayName, const std::wstring& description,
                   bool mask, int32_t order) override;
    int32_t Insert(const std::wstring& variableName, const std::wstring& displayName, const std::wstring& description,
                   bool mask) override;
    RowSet<ExtPropDefTableRow> GetAll() override;
    std::optional<ExtPropDefTableRow> GetByVariableName(const std::wstring& variableName) override;
    bool Update(int32_t key, const std::wstring& variableName, const std::wstring& displayName,
                const std::wstring& description, bool mask, int32_t order) override;
    bool DeleteByKey(int32_t key) override;

protected:
    // The variant's INSERT of a definition and the read-back of its key.
    // The order expression is this class's own (a number or the subquery of
    // the next order), never a caller's text.
    virtual int32_t InsertWithOrderExpression(const std::wstring& variableName, const std::wstring& displayName,
                                              const std::wstring& description, bool mask,
                                              const std::wstring& orderExpression) = 0;

    // "INSERT INTO ...qx_ext_prop_def (" keyColumn "epd_variable_name, ...,
    // epd_order) " betweenListAndValues "VALUES (" keyValue "'name', ...,
    // order)".
    SqlText InsertText(const std::wstring& variableName, const std::wstring& displayName,
                       const std::wstring& description, bool mask, const std::wstring& orderExpression,
                       std::wstring_view keyColumn, std::wstring_view betweenListAndValues,
                       std::wstring_view keyValue) const;
};

class ExtPropDefTableSqlServer : public ExtPropDefTable {
public:
    using ExtPropDefTable::ExtPropDefTable;

protected:
    int32_t InsertWithOrderExpression(const std::wstring& variableName, const std::wstring& displayName,
                                      const std::wstring& description, bool mask,
                                      const std::wstring& orderExpression) override;
};

class ExtPropDefTableDb2 : public ExtPropDefTable {
public:
    using ExtPropDefTable::ExtPropDefTable;

protected:
    int32_t InsertWithOrderExpression(const std::wstring& variableName, const std::wstring& displayName,
                                      const std::wstring& description, bool mask,
                                      const std::wstring& orderExpression) override;
};

class ExtPropDefTableTeradata : public ExtPropDefTable {
public:
    using ExtPropDefTable::ExtPropDefTable;

protected:
    int32_t InsertWithOrderExpression(const std::wstring& variableName, const std::wstring& displayName,
                                      const std::wstring& description, bool mask,
                                      const std::wstring& orderExpression) override;
};

class ExtPropDefTableOracle : public ExtPropDefTable {
public:
    using ExtPropDefTable::ExtPropDefTable;

protected:
    int32_t InsertWithOrderExpression(const std::wstring& variableName, const std::wstring& displayName,
                                      const std::wstring& description, bool mask,
                                      const std::wstring& orderExpression) override;
};

}  // namespace Quorix::Dao
