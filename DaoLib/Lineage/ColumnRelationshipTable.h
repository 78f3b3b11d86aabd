/*
 * Declares the row, the interface and the repository-bound class for column relationships. Callers
 * work through the interface, whose reads give row sets and whose updates and deletes give a yes
 * or no. The column list below feeds the row type, and through it the select list of the reads.
 */
#pragma once
// Column relationships (qx_column_relationship): one column of an object tied
// to another column under a one-character relationship type, with the
// number the ordered reads sort by.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// This list drives only the row and the reads. The INSERT and UPDATE statements spell out the
// column names themselves, so a new column has to be added there as well. The number after a text
// column is its width.
#define QX_COLUMN_RELATIONSHIP_COLUMNS(COLUMN)                                                                         \
    COLUMN(Integer, cr_obj_key)                                                                                        \
    COLUMN(Integer, cr_col_key)                                                                                        \
    COLUMN(Text, cr_rel_type, 1)                                                                                       \
    COLUMN(Integer, cr_order)                                                                                          \
    COLUMN(Integer, cr_rel_col_key)

struct ColumnRelationshipTableRow {
    QX_DAO_ROW(ColumnRelationshipTableRow, QX_COLUMN_RELATIONSHIP_COLUMNS)
};

class IColumnRelationshipTable {
public:
    virtual ~IColumnRelationshipTable() = default;
    // Gives nothing back, unlike the updates and deletes. The type should fit the one-character
    // width that the row declares for cr_rel_type.
    virtual void Insert(int32_t objKey, int32_t colKey, const std::wstring& relType, int32_t order,
                        int32_t relColKey) = 0;
    // The three reads by a single key promise no order.
    virtual RowSet<ColumnRelationshipTableRow> GetByObjectKey(int32_t objKey) = 0;
    virtual RowSet<ColumnRelationshipTableRow> GetByColumnKey(int32_t colKey) = 0;
    // Takes the key of the column pointed at, not of the column that owns the relationship; the
    // two are both plain integers, so the compiler cannot tell them apart.
    virtual RowSet<ColumnRelationshipTableRow> GetByRelatedColumnKey(int32_t relColKey) = 0;
    // In relationship order.
    virtual RowSet<ColumnRelationshipTableRow> GetByObjectColumnAndType(int32_t objKey, int32_t colKey,
                                                                        const std::wstring& relType) = 0;
    // The updates and deletes answer false when no row matched. The two
    // updates keyed by a column take the object key and leave it alone.
    virtual bool UpdateByObjectKey(int32_t objKey, int32_t colKey, const std::wstring& relType, int32_t order,
                                   int32_t relColKey) = 0;
    // The column key comes first here and the object key second, the reverse of UpdateByObjectKey.
    // Swapped arguments still compile and would select by the wrong key.
    virtual bool UpdateByColumnKey(int32_t colKey, int32_t objKey, const std::wstring& relType, int32_t order,
                                   int32_t relColKey) = 0;
    // The first argument selects the rows, while colKey, the third, is the new value for
    // cr_col_key.
    virtual bool UpdateByRelatedColumnKey(int32_t relColKey, int32_t objKey, int32_t colKey,
                                          const std::wstring& relType, int32_t order) = 0;
    // Removes the rows the object owns. Rows of other objects that point at its columns stay until
    // DeleteByRelatedColumnKey is called for each such column.
    virtual bool DeleteByObjectKey(int32_t objKey) = 0;
    virtual bool DeleteByObjectAndColumnKey(int32_t objKey, int32_t colKey) = 0;
    // Reaches across objects: each row pointing at the column goes, whoever owns it.
    virtual bool DeleteByRelatedColumnKey(int32_t relColKey) = 0;
};

// Holds no fields of its own, so its calls depend on each other only through what they leave in
// the table.
class ColumnRelationshipTable : public RepositoryBoundTable<IColumnRelationshipTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    void Insert(int32_t objKey, int32_t colKey, const std::wstring& relType, int32_t order, int32_t relColKey) override;
    RowSet<ColumnRelationshipTableRow> GetByObjectKey(int32_t objKey) override;
    RowSet<ColumnRelationshipTableRow> GetByColumnKey(int32_t colKey) override;
    RowSet<ColumnRelationshipTableRow> GetByRelatedColumnKey(int32_t relColKey) override;
    RowSet<ColumnRelationshipTableRow> GetByObjectColumnAndType(int32_t objKey, int32_t colKey,
                                                                const std::wstring& relType) override;
    bool UpdateByObjectKey(int32_t objKey, int32_t colKey, const std::wstring& relType, int32_t order,
                           int32_t relColKey) override;
    bool UpdateByColumnKey(int32_t colKey, int32_t objKey, const std::wstring& relType, int32_t order,
                           int32_t relColKey) override;
    bool UpdateByRelatedColumnKey(int32_t relColKey, int32_t objKey, int32_t colKey, const std::wstring& relType,
                                  int32_t order) override;
    bool DeleteByObjectKey(int32_t objKey) override;
    bool DeleteByObjectAndColumnKey(int32_t objKey, int32_t colKey) override;
    bool DeleteByRelatedColumnKey(int32_t relColKey) override;

private:
    // "SELECT {cols}\nFROM {P}qx_column_relationship" and the given text.
    SqlText SelectFromTable(std::wstring_view afterTable) const;
};

}  // namespace Quorix::Dao
