#pragma once
// A source mapping's column details applied to the columns of its parent
// object, and taken off them again. The parent's column and table rows are
// those of its object type's metadata tables. Each operation is one MERGE,
// whose text searches and joins texts in the idioms of the repository's
// database.

#include <cstdint>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// An object type without metadata tables throws std::logic_error before
// anything is sent. Both return false when no column changed.
class ISourceMappingParentColTable {
public:
    virtual ~ISourceMappingParentColTable() = default;
    // Every column of the object loses its source table and column,
    // transformation, join flag and pre-join source; its source strategy
    // goes where the column itself is joined, not by hand, from the object's
    // table or an unnamed pre-join source; the first hand-join marker is cut
    // out of its attribute text.
    virtual bool ClearSourceMapping(int32_t objectTypeKey, int32_t objectKey) = 0;
    // The object's columns that the mapping's column rows name take the
    // rows' source table and column, transformation, join flag and pre-join
    // source; the row's source strategy where the row is joined, not by
    // hand, from the object's table or an unnamed pre-join source; and the
    // row's attribute text after their own unless they hold it already.
    virtual bool ApplySourceMapping(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) = 0;
};

class SourceMappingParentColTable : public RepositoryBoundTable<ISourceMappingParentColTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool ClearSourceMapping(int32_t objectTypeKey, int32_t objectKey) override;
    bool ApplySourceMapping(int32_t objectTypeKey, int32_t objectKey, int32_t sourceMappingKey) override;

protected:
    virtual const SqlDialect& Dialect() const = 0;
};

class SourceMappingParentColTableSqlServer
    : public DialectVariant<SourceMappingParentColTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
};
class SourceMappingParentColTableDb2 : public DialectVariant<SourceMappingParentColTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
};
class SourceMappingParentColTableTeradata : public DialectVariant<SourceMappingParentColTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
};
class SourceMappingParentColTableOracle : public DialectVariant<SourceMappingParentColTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
};

}  // namespace Quorix::Dao
