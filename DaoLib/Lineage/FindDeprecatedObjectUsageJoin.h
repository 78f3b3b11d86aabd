#pragma once
// Which deprecated kinds of objects the repository still holds: (object
// type, sub-type indicator as stored) pairs. Stage objects of indicator P
// everywhere; on Teradata also dimensions of M and views of M and D.

#include <cstdint>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_FIND_DEPRECATED_OBJECT_USAGE_COLUMNS(COLUMN)                                                                \
    COLUMN(Integer, ObjType)                                                                                           \
    COLUMN(Text, SubType, 1)

struct FindDeprecatedObjectUsageJoinRow {
    QX_DAO_ROW(FindDeprecatedObjectUsageJoinRow, QX_FIND_DEPRECATED_OBJECT_USAGE_COLUMNS)
};

class IFindDeprecatedObjectUsageJoin {
public:
    virtual ~IFindDeprecatedObjectUsageJoin() = default;
    // Ordered by type, then indicator.
    virtual std::vector<FindDeprecatedObjectUsageJoinRow> ListDeprecatedTypesInUse() = 0;
};

class FindDeprecatedObjectUsageJoin : public RepositoryBoundTable<IFindDeprecatedObjectUsageJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    std::vector<FindDeprecatedObjectUsageJoinRow> ListDeprecatedTypesInUse() override;

protected:
    // Every row of the statement, copied out.
    std::vector<FindDeprecatedObjectUsageJoinRow> CollectRows(const SqlText& sql) const;
    // One type's deprecated indicator: its SELECT, without ORDER BY.
    SqlText& SelectDeprecated(SqlText& sql, int32_t objectType, std::wstring_view table, std::wstring_view prefix,
                              std::wstring_view indicator) const;
};

class FindDeprecatedObjectUsageJoinSqlServer : public FindDeprecatedObjectUsageJoin {
public:
    using FindDeprecatedObjectUsageJoin::FindDeprecatedObjectUsageJoin;
};

class FindDeprecatedObjectUsageJoinDb2 : public FindDeprecatedObjectUsageJoin {
public:
    using FindDeprecatedObjectUsageJoin::FindDeprecatedObjectUsageJoin;
};

class FindDeprecatedObjectUsageJoinOracle : public FindDeprecatedObjectUsageJoin {
public:
    using FindDeprecatedObjectUsageJoin::FindDeprecatedObjectUsageJoin;
};

class FindDeprecatedObjectUsageJoinTeradata : public FindDeprecatedObjectUsageJoin {
public:
    using FindDeprecatedObjectUsageJoin::FindDeprecatedObjectUsageJoin;
    std::vector<FindDeprecatedObjectUsageJoinRow> ListDeprecatedTypesInUse() override;
};

}  // namespace Quorix::Dao
