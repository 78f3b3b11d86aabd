#pragma once
// Column relationships read together with the stage columns they tie: all
// relationships of one type of a stage object gathered into a map, the
// relationships of a type that point at one related column, and the
// related columns of one column.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The relationship's own column joins as col, the related one as rel_col.
#define QX_ALL_STAGE_COLUMN_RELATIONSHIPS_COLUMNS(COLUMN)                                                              \
    COLUMN(Integer, cr_obj_key)                                                                                        \
    COLUMN(Integer, cr_col_key)                                                                                        \
    COLUMN(TextAs, col_sc_col_name, L"col.sc_col_name", 64)                                                            \
    COLUMN(TextAs, col_sc_key_type, L"col.sc_key_type", 1)                                                             \
    COLUMN(Text, cr_rel_type, 1)                                                                                       \
    COLUMN(Integer, cr_order)                                                                                          \
    COLUMN(Integer, cr_rel_col_key)                                                                                    \
    COLUMN(TextAs, rel_col_sc_col_name, L"rel_col.sc_col_name", 64)

struct AllStageColumnRelationshipsJoinRow {
    QX_DAO_ROW(AllStageColumnRelationshipsJoinRow, QX_ALL_STAGE_COLUMN_RELATIONSHIPS_COLUMNS)
};

// (column key, column name) -> its related columns (key, name) in
// relationship order; a NULL name is the empty text.
using ColumnRelationshipMap = std::map<std::pair<int32_t, std::wstring>, std::vector<std::pair<int32_t, std::wstring>>>;

class IAllStageColumnRelationshipsJoin {
public:
    virtual ~IAllStageColumnRelationshipsJoin() = default;
    // The relationships of type "#", "m" and "s" of a stage object.
    virtual ColumnRelationshipMap GetHashTypeRelationships(int32_t objKey) = 0;
    virtual ColumnRelationshipMap GetMTypeRelationships(int32_t objKey) = 0;
    virtual ColumnRelationshipMap GetSTypeRelationships(int32_t objKey) = 0;
};

class AllStageColumnRelationshipsJoin : public RepositoryBoundTable<IAllStageColumnRelationshipsJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    ColumnRelationshipMap GetHashTypeRelationships(int32_t objKey) override;
    ColumnRelationshipMap GetMTypeRelationships(int32_t objKey) override;
    ColumnRelationshipMap GetSTypeRelationships(int32_t objKey) override;

private:
    ColumnRelationshipMap CollectRelationships(int32_t objKey, wchar_t type);
};

#define QX_COLUMN_RELATIONSHIP_STAGE_COL_COLUMNS(COLUMN)                                                               \
    COLUMN(Integer, cr_obj_key)                                                                                        \
    COLUMN(Integer, cr_col_key)                                                                                        \
    COLUMN(Text, sc_col_name, 64)                                                                                      \
    COLUMN(Text, sc_key_type, 1)                                                                                       \
    COLUMN(Text, cr_rel_type, 1)                                                                                       \
    COLUMN(Integer, cr_order)                                                                                          \
    COLUMN(Integer, cr_rel_col_key)

struct ColumnRelationshipStageColJoinRow {
    QX_DAO_ROW(ColumnRelationshipStageColJoinRow, QX_COLUMN_RELATIONSHIP_STAGE_COL_COLUMNS)
};

class IColumnRelationshipStageColJoin {
public:
    virtual ~IColumnRelationshipStageColJoin() = default;
    // The relationships of the type that point at the related column, each
    // with the stage column that owns it, in relationship order.
    virtual RowSet<ColumnRelationshipStageColJoinRow> GetByRelatedColumnAndType(int32_t objKey, int32_t relColKey,
                                                                                char type) = 0;
};

class ColumnRelationshipStageColJoin : public RepositoryBoundTable<IColumnRelationshipStageColJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ColumnRelationshipStageColJoinRow> GetByRelatedColumnAndType(int32_t objKey, int32_t relColKey,
                                                                        char type) override;
};

#define QX_STAGE_COL_COLUMN_RELATIONSHIP_COLUMNS(COLUMN)                                                               \
    COLUMN(Integer, cr_rel_col_key)                                                                                    \
    COLUMN(Text, sc_col_name, 64)                                                                                      \
    COLUMN(Text, sc_display_name, 256)                                                                                 \
    COLUMN(Text, sc_key_type, 1)                                                                                       \
    COLUMN(Text, cr_rel_type, 1)

struct StageColColumnRelationshipJoinRow {
    QX_DAO_ROW(StageColColumnRelationshipJoinRow, QX_STAGE_COL_COLUMN_RELATIONSHIP_COLUMNS)
};

class IStageColColumnRelationshipJoin {
public:
    virtual ~IStageColColumnRelationshipJoin() = default;
    // The related columns of one column, in relationship order: of type "#",
    // of every type, of the given type.
    virtual RowSet<StageColColumnRelationshipJoinRow> GetHashTypeRelatedColumns(int32_t objKey, int32_t colKey) = 0;
    virtual RowSet<StageColColumnRelationshipJoinRow> GetRelatedColumns(int32_t objKey, int32_t colKey) = 0;
    virtual RowSet<StageColColumnRelationshipJoinRow> GetRelatedColumnsOfType(int32_t objKey, int32_t colKey,
                                                                              const std::wstring& relType) = 0;
};

class StageColColumnRelationshipJoin : public RepositoryBoundTable<IStageColColumnRelationshipJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<StageColColumnRelationshipJoinRow> GetHashTypeRelatedColumns(int32_t objKey, int32_t colKey) override;
    RowSet<StageColColumnRelationshipJoinRow> GetRelatedColumns(int32_t objKey, int32_t colKey) override;
    RowSet<StageColColumnRelationshipJoinRow> GetRelatedColumnsOfType(int32_t objKey, int32_t colKey,
                                                                      const std::wstring& relType) override;

private:
    // The select up to its join condition, which ends in the given text.
    SqlText SelectRelatedColumns(std::wstring_view joinEnd) const;
};

}  // namespace Quorix::Dao
