/*
 * Lets callers read, write and version connections through IDbcConnectTable. The readers return
 * row sets of DbcConnectTableRow, while Insert and Update take an OptionalColumns with whichever
 * values are to be written, and CopyToVersion duplicates a stored row into the version table.
 * Three methods deal with the use of a wizard set: ListByWizardSet and CountByWizardSet find the
 * connections that refer to it, and ClearWizardSet ends those references. An existing name is
 * changed through Rename, as Update does not reach it.
 */
#pragma once
// The connections the tool knows (qx_dbc_connect) and their version copy
// (qx_dbc_connect_v): name, connection type, data source, credentials,
// directories, login dialogue, attribute and documentation texts,
// naming-wizard set and database type. Every column but key and name is
// optional on insert and update. The passwords travel as bound parameters,
// never in the statement text. One class serves every repository database.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "DaoLib/OptionalColumnTables.h"
#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// One list yields the row's members, the select list and the columns that CopyToVersion copies. A
// column added here must therefore exist under the same name in both qx_dbc_connect and
// qx_dbc_connect_v, or the readers or the version copy will fail. To be writable it also needs an
// entry among the optional columns, which are kept apart from this list. The version table's own
// dc_version_no does not belong here, because the main table is read with the same list.
#define QX_DBC_CONNECT_COLUMNS(COLUMN)                                                                                 \
    COLUMN(Integer, dc_obj_key)                                                                                        \
    COLUMN(Text, dc_name, 64)                                                                                          \
    COLUMN(Text, dc_type, 1)                                                                                           \
    COLUMN(Text, dc_method, 64)                                                                                        \
    COLUMN(Text, dc_host_id, 64)                                                                                       \
    COLUMN(Text, dc_dblink_id, 1024)                                                                                   \
    COLUMN(Text, dc_database_id, 1024)                                                                                 \
    COLUMN(Text, dc_odbc_source, 64)                                                                                   \
    COLUMN(Text, dc_extract_userid, 1024)                                                                              \
    COLUMN(Text, dc_extract_pwd, 1024)                                                                                 \
    COLUMN(Text, dc_admin_userid, 1024)                                                                                \
    COLUMN(Text, dc_admin_pwd, 1024)                                                                                   \
    COLUMN(Text, dc_work_dir, 256)                                                                                     \
    COLUMN(Text, dc_database_home, 256)                                                                                \
    COLUMN(Text, dc_pre_login_act, 64)                                                                                 \
    COLUMN(Text, dc_login_prompt, 64)                                                                                  \
    COLUMN(Text, dc_password_prompt, 64)                                                                               \
    COLUMN(Text, dc_post_login_act, 64)                                                                                \
    COLUMN(Text, dc_command_prompt, 64)                                                                                \
    COLUMN(Text, dc_telnet_attributes, 4000)                                                                           \
    COLUMN(Text, dc_attributes, 4000)                                                                                  \
    COLUMN(Text, dc_connect_string, 4000)                                                                              \
    COLUMN(Text, dc_server, 4000)                                                                                      \
    COLUMN(Text, dc_doc_1, 4000)                                                                                       \
    COLUMN(Text, dc_doc_2, 4000)                                                                                       \
    COLUMN(Text, dc_doc_3, 4000)                                                                                       \
    COLUMN(Text, dc_doc_4, 4000)                                                                                       \
    COLUMN(Text, dc_doc_5, 4000)                                                                                       \
    COLUMN(Text, dc_doc_6, 4000)                                                                                       \
    COLUMN(Text, dc_doc_7, 4000)                                                                                       \
    COLUMN(Text, dc_doc_8, 4000)                                                                                       \
    COLUMN(Text, dc_doc_9, 4000)                                                                                       \
    COLUMN(Text, dc_doc_10, 4000)                                                                                      \
    COLUMN(Text, dc_doc_11, 4000)                                                                                      \
    COLUMN(Text, dc_doc_12, 4000)                                                                                      \
    COLUMN(Text, dc_doc_13, 4000)                                                                                      \
    COLUMN(Text, dc_doc_14, 4000)                                                                                      \
    COLUMN(Text, dc_doc_15, 4000)                                                                                      \
    COLUMN(Text, dc_doc_16, 4000)                                                                                      \
    COLUMN(Integer, dc_wizard_set_key)                                                                                 \
    COLUMN(Integer, dc_db_type_ind)                                                                                    \
    COLUMN(Text, dc_authentication, 4000)

// Buffers for one connection as read from the table. Both password columns are among them, so a
// row from any of the readers carries the stored passwords and should not be written whole to a
// log. Optional columns may be NULL; ValueOr and FirstCharacter read such integers and one-letter
// codes without a separate test.
struct DbcConnectTableRow {
    QX_DAO_ROW(DbcConnectTableRow, QX_DBC_CONNECT_COLUMNS)
};

// What the rest of the program sees of the table. Reads report a missing connection as an empty
// row set, not as an error. Of the writers only ClearWizardSet says whether it changed a row; a
// caller of Update, Rename, CopyToVersion or Delete who must know that the connection exists has
// to read it first.
class IDbcConnectTable {
public:
    // The columns besides key and name that Insert and Update may write; an
    // absent member leaves its column out of the statement.
    using OptionalColumns = DbcConnectOptionalColumns;

    // Virtual, so that an implementation can be destroyed through a pointer to this interface.
    virtual ~IDbcConnectTable() = default;
    // The key is the caller's choice.
    virtual void Insert(int32_t key, const std::wstring& name, const OptionalColumns& values) = 0;
    // All connections of all types, in whatever order the database returns them;
    // ListByTypesOrderedByName is the reader that sorts.
    virtual RowSet<DbcConnectTableRow> List() = 0;
    // An unknown key gives an empty row set.
    virtual RowSet<DbcConnectTableRow> GetByKey(int32_t key) = 0;
    // Case-blind.
    virtual RowSet<DbcConnectTableRow> GetByName(const std::wstring& name) = 0;
    // An empty set matches no connection.
    virtual RowSet<DbcConnectTableRow> ListByTypes(const std::set<std::wstring>& types) = 0;
    // Matches the stored set key only and does not check that the set itself exists. Connections
    // without a set hold NULL there and are not found by any number.
    virtual RowSet<DbcConnectTableRow> ListByWizardSet(int32_t wizardSetKey) = 0;
    // Connections of type D, O or M only; the name case-blind.
    virtual RowSet<DbcConnectTableRow> GetByNameAndDbType(const std::wstring& name, int32_t databaseType) = 0;
    // By name; an empty list matches no connection.
    virtual RowSet<DbcConnectTableRow> ListByTypesOrderedByName(const std::vector<std::wstring>& types) = 0;
    // 0 when no connection uses the set.
    virtual int32_t CountByWizardSet(int32_t wizardSetKey) = 0;
    // Those whose attribute text holds "DataWarehouse;".
    virtual RowSet<DbcConnectTableRow> GetDataWarehouseConnections() = 0;
    // Writes the present values only; with none present nothing runs.
    virtual void Update(int32_t key, const OptionalColumns& values) = 0;
    // Every connection named oldName, case-blind, is named newName.
    virtual void Rename(const std::wstring& oldName, const std::wstring& newName) = 0;
    // Copies the connection as it is stored at the time of the call, so changes meant to be in the
    // version have to be written first. The source row stays unchanged, and an unknown key copies
    // nothing.
    virtual void CopyToVersion(int32_t versionNumber, int32_t key) = 0;
    // Detaches every connection from the set; false when none used it.
    virtual bool ClearWizardSet(int32_t wizardSetKey) = 0;
    // Removes the connection itself. A copy that is to outlive it has to be made with
    // CopyToVersion beforehand, as that reads the row from the main table.
    virtual void Delete(int32_t key) = 0;
};

// Holds no data members of its own: each call builds its statement from its arguments, and the
// constructors and the helpers that run the SQL come from the base. A new reader should start from
// SelectConnections, so that its columns agree with DbcConnectTableRow.
class DbcConnectTable : public NameBoundTable<IDbcConnectTable> {
public:
    using NameBoundTable::NameBoundTable;

    // Key and name are written on every insert, ahead of the optional columns; a column whose
    // value is absent is not mentioned and gets the table's default.
    void Insert(int32_t key, const std::wstring& name, const OptionalColumns& values) override;
    RowSet<DbcConnectTableRow> List() override;
    RowSet<DbcConnectTableRow> GetByKey(int32_t key) override;
    RowSet<DbcConnectTableRow> GetByName(const std::wstring& name) override;
    // Unlike ListByTypesOrderedByName, this queries the database even for an empty set.
    RowSet<DbcConnectTableRow> ListByTypes(const std::set<std::wstring>& types) override;
    RowSet<DbcConnectTableRow> ListByWizardSet(int32_t wizardSetKey) override;
    // Adds the database type and the three connection types to the name test of GetByName, so it
    // can come back empty where GetByName finds a row.
    RowSet<DbcConnectTableRow> GetByNameAndDbType(const std::wstring& name, int32_t databaseType) override;
    RowSet<DbcConnectTableRow> ListByTypesOrderedByName(const std::vector<std::wstring>& types) override;
    // Counts in the database without fetching the connections, which makes it the cheaper choice
    // when just the number is wanted.
    int32_t CountByWizardSet(int32_t wizardSetKey) override;
    RowSet<DbcConnectTableRow> GetDataWarehouseConnections() override;
    // Columns whose values are absent keep what they hold.
    void Update(int32_t key, const OptionalColumns& values) override;
    void Rename(const std::wstring& oldName, const std::wstring& newName) override;
    // The row passes from table to table inside the database and is never read into the program.
    void CopyToVersion(int32_t versionNumber, int32_t key) override;
    // Affects the connections only; the row of the set in its own table is left alone.
    bool ClearWizardSet(int32_t wizardSetKey) override;
    void Delete(int32_t key) override;

private:
    // "SELECT {columns}\nFROM {prefix}qx_dbc_connect\n"
    SqlText SelectConnections() const;
};

}  // namespace Quorix::Dao
