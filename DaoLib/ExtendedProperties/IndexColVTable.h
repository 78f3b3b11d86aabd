#pragma once
// The versions of index columns (qx_index_col_v): each row is an index
// column's row under a version number that the caller supplies. Reads and
// deletes act on every version of the object or index; an update rewrites
// the one row that its version number, index key and column number name.

#include <cstdint>
#include <string>

#include "DaoLib/ExtendedProperties/IndexColRows.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

class IIndexColVTable {
public:
    virtual ~IIndexColVTable() = default;
    // Writes the given keys and returns the object key of the row at the
    // values' version, index and position, read back after the insert; -1
    // when there is none.
    virtual int32_t Insert(const IndexColVersionValues& values) = 0;
    // Every version, in the database's order.
    virtual RowSet<IndexColVTableRow> GetByObjectKey(int32_t objectKey) = 0;
    virtual RowSet<IndexColVTableRow> GetByIndexKey(int32_t indexKey) = 0;
    // Both updates rewrite the texts of the one row that the values' version
    // number, index key and column number identify; UpdateByObjectKey also
    // requires the values' object key. Keys, version and position stay. False
    // when no row matched.
    virtual bool UpdateByObjectKey(const IndexColVersionValues& values) = 0;
    virtual bool UpdateByIndexKey(const IndexColVersionValues& values) = 0;
    // Every version; false when no row matched.
    virtual bool DeleteByObjectKey(int32_t objectKey) = 0;
    virtual bool DeleteByIndexKey(int32_t indexKey) = 0;
};

class IndexColVTable : public RepositoryBoundTable<IIndexColVTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    int32_t Insert(const IndexColVersionValues& values) override;
    RowSet<IndexColVTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<IndexColVTableRow> GetByIndexKey(int32_t indexKey) override;
    bool UpdateByObjectKey(const IndexColVersionValues& values) override;
    bool UpdateByIndexKey(const IndexColVersionValues& values) override;
    bool DeleteByObjectKey(int32_t objectKey) override;
    bool DeleteByIndexKey(int32_t indexKey) override;

private:
    ColumnLiterals Literals(const IndexColVersionValues& values) const;
    RowSet<IndexColVTableRow> Select(const std::wstring& condition);
    bool Update(const IndexColVersionValues& values, const std::wstring& condition);
    bool Delete(const std::wstring& condition);
};

}  // namespace Quorix::Dao
