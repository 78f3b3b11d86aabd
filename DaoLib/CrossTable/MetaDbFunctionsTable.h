#pragma once
// The catalogue of database functions (qx_meta_db_functions): each function
// with its set, the database it applies to, its group and orders,
// description, syntax, model and time of last change. Set names compare
// case-blind. Only the insert, which learns the new key, differs by
// database.

#include <cstdint>
#include <string>

#include "DaoLib/DialectVariant.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"
#include "rdbms/OdbcTypes.h"

namespace Quorix::Dao {

// mdf_db_name is read as wide as the database-name list reads it, so that
// every name a caller can store can be read back.
#define QX_META_DB_FUNCTIONS_COLUMNS(COLUMN)                                                                           \
    COLUMN(Integer, mdf_func_key)                                                                                      \
    COLUMN(Text, mdf_name, 128)                                                                                        \
    COLUMN(Text, mdf_set_name, 128)                                                                                    \
    COLUMN(Text, mdf_db_name, 128)                                                                                     \
    COLUMN(Text, mdf_group, 128)                                                                                       \
    COLUMN(Integer, mdf_group_order)                                                                                   \
    COLUMN(Integer, mdf_func_order)                                                                                    \
    COLUMN(Text, mdf_description, 1024)                                                                                \
    COLUMN(Text, mdf_syntax, 256)                                                                                      \
    COLUMN(Text, mdf_model, 4000)                                                                                      \
    COLUMN(Integer, mdf_def_col_start)                                                                                 \
    COLUMN(Integer, mdf_def_col_end)                                                                                   \
    COLUMN(Timestamp, mdf_updated)

struct MetaDbFunctionsTableRow {
    QX_DAO_ROW(MetaDbFunctionsTableRow, QX_META_DB_FUNCTIONS_COLUMNS)
};

#define QX_META_DB_FUNCTIONS_SET_NAME_COLUMNS(COLUMN) COLUMN(Text, mdf_set_name, 128)
struct MetaDbFunctionsSetName {
    QX_DAO_ROW(MetaDbFunctionsSetName, QX_META_DB_FUNCTIONS_SET_NAME_COLUMNS)
};

#define QX_META_DB_FUNCTIONS_DATABASE_NAME_COLUMNS(COLUMN) COLUMN(Text, mdf_db_name, 128)
struct MetaDbFunctionsDatabaseName {
    QX_DAO_ROW(MetaDbFunctionsDatabaseName, QX_META_DB_FUNCTIONS_DATABASE_NAME_COLUMNS)
};

// What a function's row holds besides its key.
struct MetaDbFunctionValues {
    std::wstring name;
    std::wstring setName;
    std::wstring dbName;
    std::wstring group;
    int32_t groupOrder = 0;
    int32_t funcOrder = 0;
    std::wstring description;
    std::wstring syntax;
    std::wstring model;
    int32_t defColStart = 0;
    int32_t defColEnd = 0;
    Rdbms::TIMESTAMP_STRUCT updated {};
};

class IMetaDbFunctionsTable {
public:
    virtual ~IMetaDbFunctionsTable() = default;
    // The new function's key; -1 when the database tells none.
    virtual int32_t Insert(const MetaDbFunctionValues& function) = 0;
    virtual RowSet<MetaDbFunctionsSetName> ListSetNames() = 0;
    virtual RowSet<MetaDbFunctionsDatabaseName> ListDatabaseNames() = 0;
    virtual RowSet<MetaDbFunctionsTableRow> GetByKey(int32_t key) = 0;
    // In group order, then function order.
    virtual RowSet<MetaDbFunctionsTableRow> GetBySetName(const std::wstring& setName) = 0;
    virtual RowSet<MetaDbFunctionsTableRow> GetByNameGroupSetAndDatabase(const std::wstring& name,
                                                                         const std::wstring& group,
                                                                         const std::wstring& setName,
                                                                         const std::wstring& dbName) = 0;
    // The changes report false when no row matched.
    virtual bool Update(int32_t key, const MetaDbFunctionValues& function) = 0;
    virtual bool RenameSet(const std::wstring& oldSetName, const std::wstring& newSetName) = 0;
    virtual bool DeleteBySetName(const std::wstring& setName) = 0;
};

class MetaDbFunctionsTable : public NameBoundTable<IMetaDbFunctionsTable> {
public:
    using NameBoundTable::NameBoundTable;

    RowSet<MetaDbFunctionsSetName> ListSetNames() override;
    RowSet<MetaDbFunctionsDatabaseName> ListDatabaseNames() override;
    RowSet<MetaDbFunctionsTableRow> GetByKey(int32_t key) override;
    RowSet<MetaDbFunctionsTableRow> GetBySetName(const std::wstring& setName) override;
    RowSet<MetaDbFunctionsTableRow> GetByNameGroupSetAndDatabase(const std::wstring& name, const std::wstring& group,
                                                                 const std::wstring& setName,
                                                                 const std::wstring& dbName) override;
    bool Update(int32_t key, const MetaDbFunctionValues& function) override;
    bool RenameSet(const std::wstring& oldSetName, const std::wstring& newSetName) override;
    bool DeleteBySetName(const std::wstring& setName) override;

protected:
    // The idioms of the repository's database; the time of change is
    // written in its form.
    virtual const SqlDialect& Dialect() const = 0;
    // The INSERT: keyColumn and keyValue ("mdf_func_key, " and its value
    // with their separators) where the statement names the key, and output
    // before VALUES.
    SqlText InsertText(const MetaDbFunctionValues& function, std::wstring_view keyColumn, std::wstring_view output,
                       std::wstring_view keyValue) const;
};

class MetaDbFunctionsTableDb2 : public DialectVariant<MetaDbFunctionsTable, &SqlDialect::Db2> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const MetaDbFunctionValues& function) override;
};

class MetaDbFunctionsTableSqlServer : public DialectVariant<MetaDbFunctionsTable, &SqlDialect::SqlServer> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const MetaDbFunctionValues& function) override;
};

// Teradata tells no session's own identity value: the new key is the one
// key of the function's name, set and database that was not there before
// the insert, read under the table's write lock (InsertFindingNewKey).
class MetaDbFunctionsTableTeradata : public DialectVariant<MetaDbFunctionsTable, &SqlDialect::Teradata> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const MetaDbFunctionValues& function) override;
};

class MetaDbFunctionsTableOracle : public DialectVariant<MetaDbFunctionsTable, &SqlDialect::Oracle> {
public:
    using DialectVariant::DialectVariant;
    int32_t Insert(const MetaDbFunctionValues& function) override;
};

}  // namespace Quorix::Dao
