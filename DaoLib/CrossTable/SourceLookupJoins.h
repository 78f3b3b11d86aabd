#pragma once
// Lineage questions about the columns of repository objects: where a named
// column of a named object takes its data from, and which registered objects
// the columns of one object name as their source tables. Names compare
// case-blind.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The source of a column, with what the object type has besides: the load
// table's connection key and type (load tables; -1 and NULL elsewhere), the
// table name of each source mapping of the object and its type key (the
// object kinds with column tables; '' and -1 elsewhere). The first four
// column names carry the column prefix of the object type.
struct GetSourceColumnRow {
    TextColumn src_table;
    TextColumn src_column;
    TextColumn transform_code;
    IntegerColumn connect_key;
    TextColumn smt_table_name;
    IntegerColumn oo_type_key;
    TextColumn lt_type;

    static ColumnDescriptors GetColumnDescriptors(GetSourceColumnRow& row, const std::wstring& columnPrefix);
};

class IGetSourceColumnJoin {
public:
    virtual ~IGetSourceColumnJoin() = default;
    // tableName names the object (an OLAP cube or dimension by its object
    // name, a source mapping by its table name), columnName its column (a
    // measure, an attribute, a source column of a source mapping). An object
    // type without a column source throws std::logic_error before anything
    // runs.
    virtual RowSet<GetSourceColumnRow> GetByTableAndColumnName(int32_t objTypeKey, const std::wstring& tableName,
                                                               const std::wstring& columnName) = 0;
};

class GetSourceColumnJoin : public RepositoryBoundTable<IGetSourceColumnJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<GetSourceColumnRow> GetByTableAndColumnName(int32_t objTypeKey, const std::wstring& tableName,
                                                       const std::wstring& columnName) override;
};

#define QX_GET_SOURCE_TABLE_COLUMNS(COLUMN)                                                                            \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Integer, oo_type_key)

struct GetSourceTableRow {
    QX_DAO_ROW(GetSourceTableRow, QX_GET_SOURCE_TABLE_COLUMNS)
};

class IGetSourceTableJoin {
public:
    virtual ~IGetSourceTableJoin() = default;
    // The registered objects named as source table by the columns of the
    // object, once per such column. Load tables, source mappings and every
    // type without a column table throw std::logic_error before anything
    // runs.
    virtual RowSet<GetSourceTableRow> GetByObjectKey(int32_t objKey, int32_t objTypeKey) = 0;
};

class GetSourceTableJoin : public RepositoryBoundTable<IGetSourceTableJoin> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<GetSourceTableRow> GetByObjectKey(int32_t objKey, int32_t objTypeKey) override;
};

}  // namespace Quorix::Dao
