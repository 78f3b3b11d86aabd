#pragma once
// The column definitions of a repository object from the object table and
// column table of its type: the artificial-key columns of one object, and
// the column names of a named object in column order.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// An artificial-key column with its data type and the object's
// artificial-key sequence; the column names carry the prefixes of the type.
struct ArtificialKeyJoinRow {
    TextColumn col_name;
    TextColumn data_type;
    TextColumn artificial_seq;

    static ColumnDescriptors GetColumnDescriptors(ArtificialKeyJoinRow& row, const std::wstring& columnPrefix,
                                                  const std::wstring& tablePrefix);
};

class IArtificialKeyJoin {
public:
    virtual ~IArtificialKeyJoin() = default;
    // The columns marked 'Y' as artificial key. Only facts (2, 5),
    // dimensions (6, 12), views (18) and the kinds 26 to 32 have them: any
    // other type gives an empty row set without a statement.
    virtual RowSet<ArtificialKeyJoinRow> GetByObjectTypeAndKey(int32_t objTypeKey, int32_t objKey) = 0;
};

class ArtificialKeyJoin : public RepositoryBoundTable<IArtificialKeyJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<ArtificialKeyJoinRow> GetByObjectTypeAndKey(int32_t objTypeKey, int32_t objKey) override;
};

// A column name; named after the column prefix of the type.
struct GetColumnsRow {
    TextColumn col_name;

    static ColumnDescriptors GetColumnDescriptors(GetColumnsRow& row, const std::wstring& columnPrefix);
};

class IGetColumnsJoin {
public:
    virtual ~IGetColumnsJoin() = default;
    // The column names of the object of that name in column order; the
    // measure names of an OLAP cube (23), the attribute names of an OLAP
    // dimension (24), the source columns of a source mapping (69). Any type
    // without columns throws Rdbms::ExceptionBase with return code 100
    // before anything runs.
    virtual RowSet<GetColumnsRow> GetByTableName(int32_t objTypeKey, const std::wstring& tableName) = 0;
};

class GetColumnsJoin : public RepositoryBoundTable<IGetColumnsJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<GetColumnsRow> GetByTableName(int32_t objTypeKey, const std::wstring& tableName) override;
};

}  // namespace Quorix::Dao
