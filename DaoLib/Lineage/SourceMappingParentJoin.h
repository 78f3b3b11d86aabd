#pragma once
// Source mappings with their parent (the target object they feed): found by
// key, table name, short name, parent, or a source column one of their
// column mappings reads; and adding a column mapping for a new parent column
// to every source mapping of a parent.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_SOURCE_MAPPING_PARENT_COLUMNS(COLUMN)                                                                       \
    COLUMN(Integer, smt_source_mapping_key)                                                                            \
    COLUMN(Integer, smt_parent_obj_key)                                                                                \
    COLUMN(Text, smt_table_name, 64)                                                                                   \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)

// oo_type_key and oo_name are the parent's.
struct SourceMappingParentJoinRow {
    QX_DAO_ROW(SourceMappingParentJoinRow, QX_SOURCE_MAPPING_PARENT_COLUMNS)
};

class ISourceMappingParentJoin {
public:
    virtual ~ISourceMappingParentJoin() = default;
    // Adds a column mapping of parentColKey to every source mapping of the
    // parent: sourceMappingKey's reads srcTable.srcColumn, the others empty
    // texts. False, with nothing added, when the parent has no source
    // mapping or sourceMappingKey is not one of them.
    virtual bool AddParentColumn(int32_t sourceMappingKey, int32_t parentObjKey, int32_t parentColKey,
                                 const std::wstring& srcTable, const std::wstring& srcColumn) = 0;
    virtual RowSet<SourceMappingParentJoinRow> GetBySourceMappingKey(int32_t sourceMappingKey) = 0;
    // The names compare as stored.
    virtual RowSet<SourceMappingParentJoinRow> GetByTableName(const std::wstring& tableName) = 0;
    virtual RowSet<SourceMappingParentJoinRow> GetByShortName(const std::wstring& shortName) = 0;
    virtual RowSet<SourceMappingParentJoinRow> GetByParentObjectKey(int32_t parentObjKey) = 0;
    // Each source mapping once that reads the column; case-blind.
    virtual RowSet<SourceMappingParentJoinRow> ListBySourceColumn(const std::wstring& srcTable,
                                                                  const std::wstring& srcColumn) = 0;
};

class SourceMappingParentJoin : public RepositoryBoundTable<ISourceMappingParentJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    bool AddParentColumn(int32_t sourceMappingKey, int32_t parentObjKey, int32_t parentColKey,
                         const std::wstring& srcTable, const std::wstring& srcColumn) override;
    RowSet<SourceMappingParentJoinRow> GetBySourceMappingKey(int32_t sourceMappingKey) override;
    RowSet<SourceMappingParentJoinRow> GetByTableName(const std::wstring& tableName) override;
    RowSet<SourceMappingParentJoinRow> GetByShortName(const std::wstring& shortName) override;
    RowSet<SourceMappingParentJoinRow> GetByParentObjectKey(int32_t parentObjKey) override;
    RowSet<SourceMappingParentJoinRow> ListBySourceColumn(const std::wstring& srcTable,
                                                          const std::wstring& srcColumn) override;

private:
    // The reads' frame up to their WHERE clause.
    SqlText SelectWithParent(std::wstring_view select) const;
};

}  // namespace Quorix::Dao
