#pragma once
// The versions of index headers (qx_index_header_v): each row is an index
// header's row under a version number that the caller supplies; the caller
// gives every value, nothing is copied from the live table. Reads and
// deletes act on every version of the rows they select; an update rewrites
// the one row of its version number and index key.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/ExtendedProperties/IndexHeaderRows.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// Names and key types compare case-blind. Texts are stored as given (''
// for an empty one).
class IIndexHeaderVTable {
public:
    virtual ~IIndexHeaderVTable() = default;
    // False when the database reports no row added.
    virtual bool Insert(const IndexHeaderVersionValues& values) = 0;
    // Every version, in the database's order.
    virtual RowSet<IndexHeaderVTableRow> GetByObjectKey(int32_t objectKey) = 0;
    virtual RowSet<IndexHeaderVTableRow> GetByKey(int32_t indexKey) = 0;
    virtual RowSet<IndexHeaderVTableRow> GetByName(const std::wstring& indexName) = 0;
    virtual RowSet<IndexHeaderVTableRow> GetByKeyType(const std::wstring& keyType) = 0;
    // The updates rewrite every column of the one row that the values'
    // version number and index key identify, except ih_obj_key and the
    // columns they select by; false when no row matched.
    // The row of the values' object key, index key and version.
    virtual bool UpdateByObjectKey(const IndexHeaderVersionValues& values) = 0;
    // The row of the values' index key and version, whatever its object.
    virtual bool UpdateByKey(const IndexHeaderVersionValues& values) = 0;
    // The row of the values' index key and version if it has their name.
    virtual bool UpdateByName(const IndexHeaderVersionValues& values) = 0;
    // The row of the values' index key and version if it has their key type.
    virtual bool UpdateByKeyType(const IndexHeaderVersionValues& values) = 0;
    // Every version of the rows selected; false when no row matched.
    virtual bool DeleteByObjectKey(int32_t objectKey) = 0;
    virtual bool DeleteByKey(int32_t indexKey) = 0;
    virtual bool DeleteByName(const std::wstring& indexName) = 0;
    virtual bool DeleteByKeyType(const std::wstring& keyType) = 0;
};

class IndexHeaderVTable : public RepositoryBoundTable<IIndexHeaderVTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool Insert(const IndexHeaderVersionValues& values) override;
    RowSet<IndexHeaderVTableRow> GetByObjectKey(int32_t objectKey) override;
    RowSet<IndexHeaderVTableRow> GetByKey(int32_t indexKey) override;
    RowSet<IndexHeaderVTableRow> GetByName(const std::wstring& indexName) override;
    RowSet<IndexHeaderVTableRow> GetByKeyType(const std::wstring& keyType) override;
    bool UpdateByObjectKey(const IndexHeaderVersionValues& values) override;
    bool UpdateByKey(const IndexHeaderVersionValues& values) override;
    bool UpdateByName(const IndexHeaderVersionValues& values) override;
    bool UpdateByKeyType(const IndexHeaderVersionValues& values) override;
    bool DeleteByObjectKey(int32_t objectKey) override;
    bool DeleteByKey(int32_t indexKey) override;
    bool DeleteByName(const std::wstring& indexName) override;
    bool DeleteByKeyType(const std::wstring& keyType) override;

private:
    ColumnLiterals Literals(const IndexHeaderVersionValues& values) const;
    RowSet<IndexHeaderVTableRow> Select(const std::wstring& condition);
    // Writes every column but the version, the keys and the one it selects
    // by besides (none: empty), in the row of the values' version and index
    // key that also meets the condition (none: empty).
    bool Update(const IndexHeaderVersionValues& values, std::wstring_view selectingColumn,
                const std::wstring& condition);
    bool Delete(const std::wstring& condition);
};

}  // namespace Quorix::Dao
