#pragma once
// The index headers (qx_index_header): one row per index defined on a table
// object, keyed by the index's own object key ih_index_key, which the caller
// supplies with the owning table's ih_obj_key. Only the inserts differ
// between the databases, in their time expressions.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "DaoLib/ExtendedProperties/IndexHeaderRows.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The settings of an index that the property updates write, members named
// after their columns.
#define QX_INDEX_HEADER_PROPERTY_COLUMNS(COLUMN)                                                                       \
    COLUMN(Text, ih_index_name, 64)                                                                                    \
    COLUMN(Text, ih_schema, 64)                                                                                        \
    COLUMN(Text, ih_description, 256)                                                                                  \
    COLUMN(Text, ih_index_type, 1)                                                                                     \
    COLUMN(Text, ih_partition_type, 1)                                                                                 \
    COLUMN(Text, ih_key_type, 1)                                                                                       \
    COLUMN(Text, ih_foreign_flag, 1)                                                                                   \
    COLUMN(Text, ih_pre_drop_flag, 1)                                                                                  \
    COLUMN(Text, ih_unique, 1)                                                                                         \
    COLUMN(Text, ih_rebuild_freq, 12)                                                                                  \
    COLUMN(Text, ih_active, 1)                                                                                         \
    COLUMN(Text, ih_tablespace, 64)                                                                                    \
    COLUMN(Integer, ih_initial_kb)                                                                                     \
    COLUMN(Integer, ih_next_kb)                                                                                        \
    COLUMN(Integer, ih_min_extents)                                                                                    \
    COLUMN(Integer, ih_max_extents)                                                                                    \
    COLUMN(Integer, ih_pct_increase)                                                                                   \
    COLUMN(Integer, ih_column_count)                                                                                   \
    COLUMN(Integer, ih_parallel)                                                                                       \
    COLUMN(Integer, ih_pct_free)                                                                                       \
    COLUMN(Text, ih_buffer_pool_ind, 1)                                                                                \
    COLUMN(Text, ih_clustered_ind, 1)                                                                                  \
    COLUMN(Text, ih_index_options, 4000)                                                                               \
    COLUMN(Text, ih_index_partition, 4000)                                                                             \
    COLUMN(Text, ih_index_order_by, 4000)                                                                              \
    COLUMN(Text, ih_where, 4000)                                                                                       \
    COLUMN(Integer, ih_pct_free2)                                                                                      \
    COLUMN(Integer, ih_min_pct_used)

struct IndexHeaderProperties {
    QX_DAO_ROW_VALUES(QX_INDEX_HEADER_PROPERTY_COLUMNS)
};

// Names, key types and index-type letters compare case-blind. Texts are
// stored as given ('' for an empty one); letters and flags are not
// interpreted. The class never makes a key.
class IIndexHeaderTable {
public:
    virtual ~IIndexHeaderTable() = default;
    // Each insert returns false when the database reports no row added. The
    // three short ones stamp ih_created with the database's current time and
    // leave ih_rebuilt and ih_updated NULL.
    // An index with default settings: 'Table Index', index type 'C', an empty
    // key type, both flags 'N', rebuilt 'Never', the free and used percents
    // and the parallelism 0.
    virtual bool InsertTableIndex(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                                  const std::wstring& tableName) = 0;
    virtual bool Insert(const IndexHeaderValues& values) = 0;
    // As InsertTableIndex, with 'Primary Index' and index and key type 'P'.
    virtual bool InsertPrimaryIndex(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                                    const std::wstring& tableName) = 0;
    // Only the keys, the name and the table; every other column takes the
    // table's default.
    virtual bool InsertMinimal(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                               const std::wstring& tableName) = 0;
    // The reads return their rows in the database's order.
    virtual RowSet<IndexHeaderTableRow> GetAll() = 0;
    // The object's indexes, only those of the index type when one is given.
    virtual RowSet<IndexHeaderTableRow> GetByObjectKey(int32_t objectKey, std::optional<wchar_t> indexType) = 0;
    virtual RowSet<IndexHeaderTableRow> GetByKey(int32_t indexKey) = 0;
    virtual RowSet<IndexHeaderTableRow> GetByName(const std::wstring& indexName) = 0;
    virtual RowSet<IndexHeaderTableRow> GetByKeyType(const std::wstring& keyType) = 0;
    // The indexes whose tablespace, schema, options, partition, order-by or
    // where text refers to the repository parameter: holds its name along
    // with the letters "arameter", or holds its token $P<name>$. Every
    // character of the name matches only itself.
    virtual RowSet<IndexHeaderTableRow> GetUsingParameter(const std::wstring& parameterName) = 0;

    // Each update and delete returns false when no row matched. No update
    // writes ih_obj_key.
    // The full-row updates rewrite every column of the one index they
    // select, except the columns they select it by.
    // The index of the values' object and index keys.
    virtual bool UpdateByObjectKey(const IndexHeaderValues& values) = 0;
    // The index of the values' index key, whatever its object.
    virtual bool UpdateByKey(const IndexHeaderValues& values) = 0;
    // The settings of the index; its table, status, timestamps,
    // documentation and attributes stay.
    virtual bool UpdateProperties(int32_t indexKey, const IndexHeaderProperties& properties) = 0;
    // The index of the values' name on the values' object; its index key is
    // rewritten too.
    virtual bool UpdateByName(const IndexHeaderValues& values) = 0;
    // The index of the values' index key if it has the values' key type.
    virtual bool UpdateByKeyType(const IndexHeaderValues& values) = 0;
    // The name, flags, options and column count of the index of both keys.
    virtual bool UpdateFlagsAndOptions(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                                       const std::wstring& unique, const std::wstring& active,
                                       const std::wstring& clustered, const std::wstring& indexOptions,
                                       int32_t columnCount) = 0;
    virtual bool UpdateFlags(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                             const std::wstring& unique, const std::wstring& active, int32_t columnCount) = 0;
    // As UpdateProperties, each number written as a quoted text that the
    // database converts for its integer column.
    virtual bool UpdatePropertiesQuoted(int32_t indexKey, const IndexHeaderProperties& properties) = 0;
    // The deletes leave the index columns alone.
    // Every index of the table object.
    virtual bool DeleteByObjectKey(int32_t objectKey) = 0;
    virtual bool DeleteByKey(int32_t indexKey) = 0;
    virtual bool DeleteByName(const std::wstring& indexName) = 0;
    virtual bool DeleteByKeyType(const std::wstring& keyType) = 0;
    virtual bool Delete(int32_t objectKey, int32_t indexKey) = 0;
};

class IndexHeaderTable : public RepositoryBoundTable<IIndexHeaderTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<IndexHeaderTableRow> GetAll() override;
    RowSet<IndexHeaderTableRow> GetByObjectKey(int32_t objectKey, std::optional<wchar_t> indexType) override;
    RowSet<IndexHeaderTableRow> GetByKey(int32_t indexKey) override;
    RowSet<IndexHeaderTableRow> GetByName(const std::wstring& indexName) override;
    RowSet<IndexHeaderTableRow> GetByKeyType(const std::wstring& keyType) override;
    RowSet<IndexHeaderTableRow> GetUsingParameter(const std::wstring& parameterName) override;
    bool UpdateByObjectKey(const IndexHeaderValues& values) override;
    bool UpdateByKey(const IndexHeaderValues& values) override;
    bool UpdateProperties(int32_t indexKey, const IndexHeaderProperties& properties) override;
    bool UpdateByName(const IndexHeaderValues& values) override;
    bool UpdateByKeyType(const IndexHeaderValues& values) override;
    bool UpdateFlagsAndOptions(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                               const std::wstring& unique, const std::wstring& active, const std::wstring& clustered,
                               const std::wstring& indexOptions, int32_t columnCount) override;
    bool UpdateFlags(int32_t objectKey, int32_t indexKey, const std::wstring& indexName, const std::wstring& unique,
                     const std::wstring& active, int32_t columnCount) override;
    bool UpdatePropertiesQuoted(int32_t indexKey, const IndexHeaderProperties& properties) override;
    bool DeleteByObjectKey(int32_t objectKey) override;
    bool DeleteByKey(int32_t indexKey) override;
    bool DeleteByName(const std::wstring& indexName) override;
    bool DeleteByKeyType(const std::wstring& keyType) override;
    bool Delete(int32_t objectKey, int32_t indexKey) override;

protected:
    // The inserts in one database's time expressions; defaults is the value
    // list of the default columns, each value followed by ", ".
    bool InsertDefaultIndexIn(const SqlDialect& dialect, int32_t objectKey, int32_t indexKey,
                              const std::wstring& indexName, const std::wstring& tableName, std::wstring_view defaults);
    bool InsertMinimalIn(const SqlDialect& dialect, int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                         const std::wstring& tableName);
    bool InsertIn(const SqlDialect& dialect, const IndexHeaderValues& values);

private:
    RowSet<IndexHeaderTableRow> Select(const std::wstring& condition);
    // Writes every column but the omitted ones.
    bool UpdateRow(const IndexHeaderValues& values, std::initializer_list<std::wstring_view> omitted,
                   const std::wstring& condition);
    bool SetProperties(int32_t indexKey, const ColumnLiterals& properties);
    bool Change(const std::wstring& assignments, const std::wstring& condition);
    bool DeleteWhere(const std::wstring& condition);
};

// The inserts in one database's time expressions.
template <const SqlDialect& (*Dialect)()> class IndexHeaderTableIn : public IndexHeaderTable {
public:
    using IndexHeaderTable::IndexHeaderTable;

    bool InsertTableIndex(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                          const std::wstring& tableName) override
    {
        return InsertDefaultIndexIn(Dialect(), objectKey, indexKey, indexName, tableName,
                                    L"'Table Index', 'C', '', 'N', 'N', 'Never', 0, 0, 0, 0, ");
    }
    bool Insert(const IndexHeaderValues& values) override { return InsertIn(Dialect(), values); }
    bool InsertPrimaryIndex(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                            const std::wstring& tableName) override
    {
        return InsertDefaultIndexIn(Dialect(), objectKey, indexKey, indexName, tableName,
                                    L"'Primary Index', 'P', 'P', 'N', 'N', 'Never', 0, 0, 0, 0, ");
    }
    bool InsertMinimal(int32_t objectKey, int32_t indexKey, const std::wstring& indexName,
                       const std::wstring& tableName) override
    {
        return InsertMinimalIn(Dialect(), objectKey, indexKey, indexName, tableName);
    }
};

class IndexHeaderTableSqlServer : public IndexHeaderTableIn<&SqlDialect::SqlServer> {
public:
    using IndexHeaderTableIn::IndexHeaderTableIn;
};
class IndexHeaderTableDb2 : public IndexHeaderTableIn<&SqlDialect::Db2> {
public:
    using IndexHeaderTableIn::IndexHeaderTableIn;
};
class IndexHeaderTableTeradata : public IndexHeaderTableIn<&SqlDialect::Teradata> {
public:
    using IndexHeaderTableIn::IndexHeaderTableIn;
};
class IndexHeaderTableOracle : public IndexHeaderTableIn<&SqlDialect::Oracle> {
public:
    using IndexHeaderTableIn::IndexHeaderTableIn;
};

}  // namespace Quorix::Dao
