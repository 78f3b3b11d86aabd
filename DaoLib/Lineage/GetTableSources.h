#pragma once
// Which registered objects feed the objects of one type: a source is the
// object whose name a derived object (or one of its columns) gives as its
// source table. Objects with source mappings report those mappings as their
// sources (object type 69); GetSourceMappingSources goes one step further
// back, to what feeds a mapping. Each call runs one statement.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_GET_TABLE_SOURCES_COLUMNS(COLUMN)                                                                           \
    COLUMN(Integer, obj_key)                                                                                           \
    COLUMN(Integer, obj_type)                                                                                          \
    COLUMN(Text, table_name, 64)                                                                                       \
    COLUMN(Text, update_name, 64)                                                                                      \
    COLUMN(Integer, derived_obj_key)

// A source (obj_key, obj_type, table_name), the update procedure of the
// derived object (or "OLAP Process"; NULL when none) and the derived object.
struct GetTableSourcesRow {
    QX_DAO_ROW(GetTableSourcesRow, QX_GET_TABLE_SOURCES_COLUMNS)
};

class IGetTableSources {
public:
    virtual ~IGetTableSources() = default;
    // The sources of the objects of objectType: of one object unless
    // objectKey is 0, of one group or project unless those are 0, and for
    // load tables (8) of those loading from the warehouse connection or a
    // target's. Columns marked as join columns count only when asked for. A
    // type without a query gives an empty row set and runs nothing.
    virtual RowSet<GetTableSourcesRow> GetSources(int32_t objectType, int32_t objectKey, int32_t groupKey,
                                                  int32_t projectKey, int32_t dwConnectionKey,
                                                  bool includeJoinColumns) = 0;
    // The objects the columns of one source mapping (of every mapping for 0)
    // name as their source tables.
    virtual RowSet<GetTableSourcesRow> GetSourceMappingSources(int32_t sourceMappingKey) = 0;

    // The statement GetSources runs, with its terminator; empty for a type
    // without a query. Throws std::logic_error on a repository of type 0 and
    // for a load table with connection key -1.
    virtual std::wstring BuildSourcesQuery(int32_t objectKey, int32_t objectType, int32_t groupKey, int32_t projectKey,
                                           int32_t dwConnectionKey, bool includeJoinColumns) = 0;
    // The queries of each kind of object, each followed by the given filter
    // (joins and conditions); none carries the terminator.
    virtual std::wstring BuildColumnSourcesQuery(const std::wstring& filter, int32_t objectType) = 0;
    virtual std::wstring BuildLoadTableSourcesQuery(const std::wstring& filter, int32_t dwConnectionKey) = 0;
    virtual std::wstring BuildExportJoinRetroSourcesQuery(const std::wstring& filter, int32_t objectType) = 0;
    // For objects whose own table names one source table in one column; the
    // three names must be plain SQL names (std::invalid_argument otherwise).
    virtual std::wstring BuildSourceColumnQuery(const std::wstring& filter, const std::wstring& tablePrefix,
                                                const std::wstring& tableName, const std::wstring& sourceColumn,
                                                const std::wstring& updateName) = 0;
};

class GetTableSources : public RepositoryBoundTable<IGetTableSources> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<GetTableSourcesRow> GetSources(int32_t objectType, int32_t objectKey, int32_t groupKey, int32_t projectKey,
                                          int32_t dwConnectionKey, bool includeJoinColumns) override;
    RowSet<GetTableSourcesRow> GetSourceMappingSources(int32_t sourceMappingKey) override;
    std::wstring BuildSourcesQuery(int32_t objectKey, int32_t objectType, int32_t groupKey, int32_t projectKey,
                                   int32_t dwConnectionKey, bool includeJoinColumns) override;
    std::wstring BuildColumnSourcesQuery(const std::wstring& filter, int32_t objectType) override;
    std::wstring BuildLoadTableSourcesQuery(const std::wstring& filter, int32_t dwConnectionKey) override;
    std::wstring BuildExportJoinRetroSourcesQuery(const std::wstring& filter, int32_t objectType) override;
    std::wstring BuildSourceColumnQuery(const std::wstring& filter, const std::wstring& tablePrefix,
                                        const std::wstring& tableName, const std::wstring& sourceColumn,
                                        const std::wstring& updateName) override;

private:
    // The objects the column table of objectType names as source tables,
    // with the name of the derived object's update procedure where its own
    // table carries one (NULL otherwise).
    std::wstring ColumnTableSourcesQuery(const std::wstring& filter, int32_t objectType, bool withUpdateName) const;
    // The joins and conditions after the FROM lines of every query.
    std::wstring BuildSourcesFilter(int32_t groupKey, int32_t projectKey, int32_t objectKey, int32_t objectType,
                                    bool includeJoinColumns) const;
    // "[project joins]WHERE 1 = 1\n[project conditions]": the joins tie the
    // object whose key is in objectKeyColumn to its projects and groups; both
    // are left out when the group and project keys are 0.
    std::wstring ProjectFilter(std::wstring_view objectKeyColumn, int32_t groupKey, int32_t projectKey) const;
    std::wstring SourceMappingQuery(const std::wstring& filter) const;
    // The query q wrapped so that objects with source mappings report them.
    std::wstring WithSourceMappings(const std::wstring& q, int32_t objectKey, int32_t objectType, int32_t groupKey,
                                    int32_t projectKey) const;
};

}  // namespace Quorix::Dao
