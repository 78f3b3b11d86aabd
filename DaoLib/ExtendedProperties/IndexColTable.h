#pragma once
// The columns of indexes (qx_index_col): one row per column of an index,
// identified by the index key and the column's position in the index
// (ic_column_no, which the caller assigns), and carrying the key of the
// table object the index belongs to. Every insert writes the keys it is
// given, so a new column always belongs to its index.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/ExtendedProperties/IndexColRows.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Column names compare case-blind. Texts are stored as given ('' for an
// empty one).
class IIndexColTable {
public:
    virtual ~IIndexColTable() = default;
    // Each insert returns the object key of the index's column at the given
    // position, read back after the insert; -1 when there is none.
    virtual int32_t Insert(const IndexColValues& values) = 0;
    // A key column without foreign table and column (both NULL).
    virtual int32_t InsertColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                 int32_t columnNumber) = 0;
    virtual int32_t InsertForeignColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                        int32_t columnNumber, std::wstring foreignTable,
                                        std::wstring foreignColumn) = 0;
    // An included column ('Y') without foreign table and column.
    virtual int32_t InsertIncludedColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                         int32_t columnNumber) = 0;
    // As InsertForeignColumn.
    virtual int32_t InsertForeignColumnRef(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                           int32_t columnNumber, const std::wstring& foreignTable,
                                           const std::wstring& foreignColumn) = 0;
    // Only the keys, the name and the position; every other column takes the
    // table's default.
    virtual int32_t InsertColumnWithDefaults(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                             int32_t columnNumber) = 0;
    // In the database's order.
    virtual RowSet<IndexColTableRow> GetByObjectKey(int32_t objectKey) = 0;
    virtual RowSet<IndexColTableRow> GetByIndexKey(int32_t indexKey) = 0;
    // The key columns before the included ones ('Y'), each group by position;
    // where NULL or empty flags sort is the database's.
    virtual RowSet<IndexColTableRow> GetByIndexKeyIncludedLast(int32_t indexKey) = 0;
    // By position.
    virtual RowSet<IndexColTableRow> GetByIndexKeyOrdered(int32_t indexKey) = 0;
    virtual RowSet<IndexColTableRow> GetByObjectKeyAndColumnName(int32_t objectKey, const std::wstring& column) = 0;
    // The columns of the object's primary index (of several 'P' headers, the
    // one with the highest key), by position.
    virtual RowSet<IndexColTableRow> GetPrimaryIndexColumns(int32_t objectKey) = 0;
    // Both updates rewrite the names, the foreign table and column, the
    // order, the table and the include flag of the one column that the
    // values' index key and column number identify; UpdateByObjectKey also
    // requires the values' object key. The keys and the position stay. False
    // when no row matched.
    virtual bool UpdateByObjectKey(const IndexColValues& values) = 0;
    virtual bool UpdateByIndexKey(const IndexColValues& values) = 0;
    // Each delete returns false when no row matched.
    virtual bool DeleteByObjectKey(int32_t objectKey) = 0;
    virtual bool DeleteByIndexKey(int32_t indexKey) = 0;
    virtual bool DeleteByObjectKeyAndIndexKey(int32_t objectKey, int32_t indexKey) = 0;
};

class IndexColTable : public RepositoryBoundTable<IIndexColTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    int32_t Insert(const IndexColValues& values) override;
    int32_t InsertColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                         int32_t columnNumber) override;
    int32_t InsertForeignColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column, int32_t columnNumber,
                                std::wstring foreignTable, std::wstring foreignColumn) override;
    int32_t InsertIncludedColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                 int32_t columnNumber) override;
    int32_t InsertForeignColumnRef(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                   int32_t columnNumber, const std::wstring& foreignTable,
                                   const std::wstring& foreignColumn) override;
    int32_t InsertColumnWithDefaults(int32_t objectKey, int32_t indexKey, const std::wstring& column,
                                     int32_t columnNumber) override;
    RowSet<IndexColTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<IndexColTableRow> GetByIndexKey(int32_t indexKey) override;
    RowSet<IndexColTableRow> GetByIndexKeyIncludedLast(int32_t indexKey) override;
    RowSet<IndexColTableRow> GetByIndexKeyOrdered(int32_t indexKey) override;
    RowSet<IndexColTableRow> GetByObjectKeyAndColumnName(int32_t objectKey, const std::wstring& column) override;
    RowSet<IndexColTableRow> GetPrimaryIndexColumns(int32_t objectKey) override;
    bool UpdateByObjectKey(const IndexColValues& values) override;
    bool UpdateByIndexKey(const IndexColValues& values) override;
    bool DeleteByObjectKey(int32_t objectKey) override;
    bool DeleteByIndexKey(int32_t indexKey) override;
    bool DeleteByObjectKeyAndIndexKey(int32_t objectKey, int32_t indexKey) override;

private:
    // "INSERT INTO ...qx_index_col (ic_obj_key, ic_index_key, ic_column,
    // ic_column_no" moreColumns ") VALUES (" the four values moreValues ")",
    // then the read-back.
    int32_t InsertNamedColumn(int32_t objectKey, int32_t indexKey, const std::wstring& column, int32_t columnNumber,
                              std::wstring_view moreColumns, std::wstring_view moreValues);
    int32_t InsertThenReadBack(const SqlText& insert, int32_t indexKey, int32_t columnNumber);
    RowSet<IndexColTableRow> Select(const std::wstring& condition);
    bool Update(const IndexColValues& values, const std::wstring& condition);
    bool Delete(const std::wstring& condition);
};

}  // namespace Quorix::Dao
