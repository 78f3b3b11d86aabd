#pragma once
// The targets of connections (qx_dbc_target): each belongs to one
// connection (dt_connect_key, a dc_obj_key of qx_dbc_connect), has its own
// key and a name looked up case-blind within its connection, and five
// optional settings. Only the insert differs between the repository
// databases, in how the new key is made and read back.

#include <cstdint>
#include <string>
#include <string_view>

#include "DaoLib/OptionalColumnTables.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_DBC_TARGET_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Integer, dt_target_key)                                                                                     \
    COLUMN(Text, dt_name, 64)                                                                                          \
    COLUMN(Integer, dt_connect_key)                                                                                    \
    COLUMN(Text, dt_database, 1024)                                                                                    \
    COLUMN(Text, dt_schema, 1024)                                                                                      \
    COLUMN(Text, dt_work_url, 1024)                                                                                    \
    COLUMN(Text, dt_work_dir, 1024)                                                                                    \
    COLUMN(Text, dt_tgt_attributes, 4000)

struct DbcTargetTableRow {
    QX_DAO_ROW(DbcTargetTableRow, QX_DBC_TARGET_COLUMNS)
};

class IDbcTargetTable {
public:
    // The settings besides connection and name; an absent member leaves its
    // column out of the statement, an empty text writes ''.
    using OptionalColumns = DbcTargetOptionalColumns;

    virtual ~IDbcTargetTable() = default;
    // Adds a target to the connection; returns its new key, -1 when it
    // cannot be read back.
    virtual int32_t Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings) = 0;
    virtual RowSet<DbcTargetTableRow> GetByConnectKeyAndName(int32_t connectKey, const std::wstring& name) = 0;
    virtual RowSet<DbcTargetTableRow> GetByKey(int32_t targetKey) = 0;
    // In the database's order.
    virtual RowSet<DbcTargetTableRow> ListByConnectKey(int32_t connectKey) = 0;
    virtual void DeleteByConnectKey(int32_t connectKey) = 0;
    virtual void DeleteByConnectKeyAndName(int32_t connectKey, const std::wstring& name) = 0;
    // Writes the present settings; with none present nothing runs.
    virtual void Update(int32_t targetKey, const OptionalColumns& settings) = 0;
    // Every target of the connection with the name gets the new name, in the
    // case given.
    virtual void Rename(int32_t connectKey, const std::wstring& name, const std::wstring& newName) = 0;
};

class DbcTargetTable : public RepositoryBoundTable<IDbcTargetTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<DbcTargetTableRow> GetByConnectKeyAndName(int32_t connectKey, const std::wstring& name) override;
    RowSet<DbcTargetTableRow> GetByKey(int32_t targetKey) override;
    RowSet<DbcTargetTableRow> ListByConnectKey(int32_t connectKey) override;
    void DeleteByConnectKey(int32_t connectKey) override;
    void DeleteByConnectKeyAndName(int32_t connectKey, const std::wstring& name) override;
    void Update(int32_t targetKey, const OptionalColumns& settings) override;
    void Rename(int32_t connectKey, const std::wstring& name, const std::wstring& newName) override;

protected:
    // The INSERT: the key column written with keyValue, or left out when it
    // is empty; output stands between column list and VALUES.
    SqlText InsertTarget(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings,
                         std::wstring_view keyValue, std::wstring_view output = {}) const;

private:
    // "SELECT {columns} FROM {prefix}qx_dbc_target WHERE "
    SqlText SelectTargetsWhere() const;
};

// SQL Server returns the identity value from the insert itself.
class DbcTargetTableSqlServer : public DbcTargetTable {
public:
    using DbcTargetTable::DbcTargetTable;
    int32_t Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings) override;
};

// DB2 asks for this session's identity value.
class DbcTargetTableDb2 : public DbcTargetTable {
public:
    using DbcTargetTable::DbcTargetTable;
    int32_t Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings) override;
};

// Oracle draws the key from qx_dbc_target_seq and reads back this session's
// value.
class DbcTargetTableOracle : public DbcTargetTable {
public:
    using DbcTargetTable::DbcTargetTable;
    int32_t Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings) override;
};

// Teradata makes the key when given NULL and has no session-bound read-back:
// the new target is found again by its connection and its name, case-blind,
// the first row fetched.
class DbcTargetTableTeradata : public DbcTargetTable {
public:
    using DbcTargetTable::DbcTargetTable;
    int32_t Insert(int32_t connectKey, const std::wstring& name, const OptionalColumns& settings) override;
};

}  // namespace Quorix::Dao
