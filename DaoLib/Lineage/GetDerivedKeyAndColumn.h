#pragma once
// Reverse lineage at column level: which columns of which objects derive from
// a given source table and column. The column lists of every kind of object
// that records a source table and column for its columns are gathered into
// one UNION ALL, joined to the object registry and narrowed by project and
// group. The variants differ in how the merge-built stage tables are found
// (and Oracle in one function name).

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_GET_DERIVED_KEY_AND_COLUMN_COLUMNS(COLUMN)                                                                  \
    COLUMN(Integer, obj_key)                                                                                           \
    COLUMN(Integer, obj_type)                                                                                          \
    COLUMN(Text, table_name, 64)                                                                                       \
    COLUMN(Text, col_name, 256)                                                                                        \
    COLUMN(Integer, source_key)                                                                                        \
    COLUMN(Text, source_name, 64)                                                                                      \
    COLUMN(Text, src_table, 64)                                                                                        \
    COLUMN(Text, src_column, 64)

// A derived column of an object; source_key and source_name name the source
// mapping it comes through (NULL when it comes through none).
struct GetDerivedKeyAndColumnRow {
    QX_DAO_ROW(GetDerivedKeyAndColumnRow, QX_GET_DERIVED_KEY_AND_COLUMN_COLUMNS)
};

class IGetDerivedKeyAndColumn {
public:
    virtual ~IGetDerivedKeyAndColumn() = default;
    // The columns derived from the source column; an empty tableName drops
    // the table and column conditions, listing every derived column. Group
    // and project keys of 0 mean any.
    virtual RowSet<GetDerivedKeyAndColumnRow> GetBySourceColumn(const std::wstring& tableName,
                                                                const std::wstring& columnName, int32_t dwConnectionKey,
                                                                int32_t groupKey, int32_t projectKey) = 0;
    // The statement GetBySourceColumn runs, with its terminator.
    virtual std::wstring BuildDerivedColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                                  int32_t dwConnectionKey, int32_t groupKey, int32_t projectKey) = 0;
    // The pieces of its UNION ALL, without terminator.
    virtual std::wstring BuildLoadColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                               int32_t dwConnectionKey) = 0;
    virtual std::wstring BuildObjectColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                                 int32_t objectType) = 0;
    // The keys of the stage tables built by merge.
    virtual std::wstring BuildMergeStageTablesQuery(const std::wstring& tableName) = 0;
    virtual std::wstring BuildMergeStageColumnsQuery(const std::wstring& tableName, const std::wstring& columnName) = 0;
    virtual std::wstring BuildOlapMeasuresQuery(const std::wstring& tableName, const std::wstring& columnName) = 0;
    virtual std::wstring BuildOlapAttributeSourcesQuery(const std::wstring& tableName,
                                                        const std::wstring& columnName) = 0;
    virtual std::wstring BuildSourceMappingColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                                        int32_t objectType) = 0;
};

class GetDerivedKeyAndColumn : public RepositoryBoundTable<IGetDerivedKeyAndColumn> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<GetDerivedKeyAndColumnRow> GetBySourceColumn(const std::wstring& tableName, const std::wstring& columnName,
                                                        int32_t dwConnectionKey, int32_t groupKey,
                                                        int32_t projectKey) override;
    std::wstring BuildDerivedColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                          int32_t dwConnectionKey, int32_t groupKey, int32_t projectKey) override;
    std::wstring BuildLoadColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                       int32_t dwConnectionKey) override;
    std::wstring BuildObjectColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                         int32_t objectType) override;
    std::wstring BuildMergeStageColumnsQuery(const std::wstring& tableName, const std::wstring& columnName) override;
    std::wstring BuildOlapMeasuresQuery(const std::wstring& tableName, const std::wstring& columnName) override;
    std::wstring BuildOlapAttributeSourcesQuery(const std::wstring& tableName, const std::wstring& columnName) override;
    std::wstring BuildSourceMappingColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                                int32_t objectType) override;

protected:
    // The load-table piece with the given function that defaults a NULL.
    std::wstring LoadColumnsQuery(std::wstring_view coalesce, const std::wstring& tableName,
                                  const std::wstring& columnName, int32_t dwConnectionKey) const;
    // The merge stage-table query: the stage tables joined to filter, a
    // derived table of the wanted sbtype values (value_option), on the
    // given test that the generation specification holds one of them.
    std::wstring MergeStageTablesQuery(std::wstring_view filter, std::wstring_view specHoldsOption,
                                       const std::wstring& tableName) const;
};

// The merge test of each database: "sbtype=" and the value, followed by a
// character that is no letter or digit or by the end of the text, so that
// sbtype=5 does not take sbtype=50.
class GetDerivedKeyAndColumnSqlServer : public GetDerivedKeyAndColumn {
public:
    using GetDerivedKeyAndColumn::GetDerivedKeyAndColumn;
    std::wstring BuildMergeStageTablesQuery(const std::wstring& tableName) override;
};

class GetDerivedKeyAndColumnDb2 : public GetDerivedKeyAndColumn {
public:
    using GetDerivedKeyAndColumn::GetDerivedKeyAndColumn;
    std::wstring BuildMergeStageTablesQuery(const std::wstring& tableName) override;
};

// Teradata marks merge stage tables with sbtype=2 where the others use 5.
class GetDerivedKeyAndColumnTeradata : public GetDerivedKeyAndColumn {
public:
    using GetDerivedKeyAndColumn::GetDerivedKeyAndColumn;
    std::wstring BuildMergeStageTablesQuery(const std::wstring& tableName) override;
};

class GetDerivedKeyAndColumnOracle : public GetDerivedKeyAndColumn {
public:
    using GetDerivedKeyAndColumn::GetDerivedKeyAndColumn;
    std::wstring BuildLoadColumnsQuery(const std::wstring& tableName, const std::wstring& columnName,
                                       int32_t dwConnectionKey) override;
    std::wstring BuildMergeStageTablesQuery(const std::wstring& tableName) override;
};

}  // namespace Quorix::Dao
