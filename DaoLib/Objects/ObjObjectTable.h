/*
 * Gives access to the object registry through one interface, IObjObjectTable, and one
 * implementation per database. ObjObjectTable overrides every method of the interface but Insert,
 * so reads, updates and deletes are written once for all databases. Each of the four variants at
 * the end adds the two missing pieces: Dialect(), which tells the shared code what database it
 * writes for, and Insert, which can start from InsertText for the part of the statement they have
 * in common. Results come back as RowSets of ObjObjectTableRow, whose members are generated from
 * the column list macro.
 */
#pragma once
// The object registry (qx_obj_object): one row per metadata object with its
// key, name, type, group, project, schema, active flag and target. Names
// compare case-blind. Only the insert differs between the databases, in how
// the new key is made and read back.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/SqlDialect.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

// The one list of columns, handed by name to QX_DAO_ROW, which expands it. An entry gives the
// type, the column name and, for text, a length. The parameter lists of Insert and of the
// whole-row updates are written by hand, so a new column here also needs a parameter in each of
// them, in the interface and in the classes below.
#define QX_OBJ_OBJECT_COLUMNS(COLUMN)                                                                                  \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Integer, oo_group_key)                                                                                      \
    COLUMN(Integer, oo_project_key)                                                                                    \
    COLUMN(Text, oo_schema, 64)                                                                                        \
    COLUMN(Text, oo_active, 1)                                                                                         \
    COLUMN(Integer, oo_target_key)

// Declares no member by hand: a column is reached under its own name, such as oo_name, because the
// macro expands the list above. Renaming a column in the list therefore renames the member for
// every user of the row.
struct ObjObjectTableRow {
    QX_DAO_ROW(ObjObjectTableRow, QX_OBJ_OBJECT_COLUMNS)
};

// What callers program against, free of any database detail. A change to a signature here must be
// repeated in ObjObjectTable, or for Insert in all four variants, since their override markers
// stop the build otherwise.
class IObjObjectTable {
public:
    // Lets a variant be destroyed through a pointer to the interface.
    virtual ~IObjObjectTable() = default;

    // The new object's key; -1 when it cannot be read back.
    virtual int32_t Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                           const std::wstring& schema, const std::wstring& active, int32_t targetKey) = 0;
    virtual RowSet<ObjObjectTableRow> ListAll() = 0;
    // A RowSet like the lists, not a single row, so the caller has to deal with a key that matches
    // nothing.
    virtual RowSet<ObjObjectTableRow> GetByKey(int32_t objectKey) = 0;
    // Names are not a key: several objects can share one, as RenameByName expects too, so this can
    // give more than one row.
    virtual RowSet<ObjObjectTableRow> GetByName(const std::wstring& name) = 0;
    virtual RowSet<ObjObjectTableRow> ListByType(int32_t typeKey) = 0;
    // No keys, no rows (and no statement).
    virtual RowSet<ObjObjectTableRow> ListByTypes(const std::vector<int32_t>& typeKeys) = 0;
    virtual RowSet<ObjObjectTableRow> ListByGroup(int32_t groupKey) = 0;
    virtual RowSet<ObjObjectTableRow> ListByProject(int32_t projectKey) = 0;
    virtual RowSet<ObjObjectTableRow> ListByTarget(int32_t targetKey) = 0;
    // The objects of the table-like types whose name contains the fragment,
    // every character of it taken as itself.
    virtual RowSet<ObjObjectTableRow> SearchByName(const std::wstring& fragment) = 0;
    virtual RowSet<ObjObjectTableRow> ListByTypesOrderedByName(const std::vector<int32_t>& typeKeys) = 0;
    // The objects on the named target of the named connection; 0 when there
    // is no such target.
    virtual int32_t CountTargetUsage(const std::wstring& connectionName, const std::wstring& targetName) = 0;
    virtual int32_t CountConnections() = 0;

    // The whole-row updates set every column but the key and the selecting
    // one, on every row the selector matches; false when none matched.
    virtual bool UpdateByKey(int32_t objectKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                             int32_t projectKey, const std::wstring& schema, const std::wstring& active,
                             int32_t targetKey) = 0;
    // The name only selects here and is not written, not even in the letter case given.
    // RenameByKey and RenameByName are the ways to change just the name.
    virtual bool UpdateByName(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                              const std::wstring& schema, const std::wstring& active, int32_t targetKey) = 0;
    // Here the name is one of the values written, to all rows of the type. With two objects of
    // type 3, UpdateByType(3, L"A", ...) leaves both named A, in the same group, project and
    // schema and on the same target.
    virtual bool UpdateByType(int32_t typeKey, const std::wstring& name, int32_t groupKey, int32_t projectKey,
                              const std::wstring& schema, const std::wstring& active, int32_t targetKey) = 0;
    // The selecting key moves to the front and the other keys keep their order, so the integers
    // after the name mean something different in each of these updates: type and project here,
    // group and project in UpdateByType, type and group in UpdateByProject. The compiler can't
    // catch a swap, since all are int32_t.
    virtual bool UpdateByGroup(int32_t groupKey, const std::wstring& name, int32_t typeKey, int32_t projectKey,
                               const std::wstring& schema, const std::wstring& active, int32_t targetKey) = 0;
    virtual bool UpdateByProject(int32_t projectKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                                 const std::wstring& schema, const std::wstring& active, int32_t targetKey) = 0;
    // The target key selects, so it is missing from the end of the parameters and the objects stay
    // on their target. SetTargetByKey and ClearTargetsOfConnection are the calls that change the
    // target alone.
    virtual bool UpdateByTarget(int32_t targetKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                                int32_t projectKey, const std::wstring& schema, const std::wstring& active) = 0;
    virtual bool RenameByKey(int32_t objectKey, const std::wstring& newName) = 0;
    // The same update as UpdateByKey with the flag given as a bool. The column oo_active holds a
    // single character of text, so the bool has to be turned into one on the way.
    virtual bool UpdateByKeyWithActiveFlag(int32_t objectKey, const std::wstring& name, int32_t typeKey,
                                           int32_t groupKey, int32_t projectKey, const std::wstring& schema,
                                           bool active, int32_t targetKey) = 0;
    // Returns nothing, so a caller that must know whether the object exists has to ask with
    // GetByKey. A target key of 0 is the value ClearTargetsOfConnection writes for an object
    // without a target.
    virtual void SetTargetByKey(int32_t objectKey, int32_t targetKey) = 0;
    // Every object of the old name, whatever its type.
    virtual void RenameByName(const std::wstring& oldName, const std::wstring& newName) = 0;
    virtual bool DeleteByKey(int32_t objectKey) = 0;
    virtual bool DeleteByName(const std::wstring& name) = 0;
    virtual bool DeleteByType(int32_t typeKey) = 0;
    virtual bool DeleteByGroup(int32_t groupKey) = 0;
    virtual bool DeleteByProject(int32_t projectKey) = 0;
    virtual bool DeleteByTarget(int32_t targetKey) = 0;
    // Sets the target of every object on a target of the connection to 0.
    virtual void ClearTargetsOfConnection(int32_t connectionKey) = 0;
};

// Still abstract, as Insert and Dialect() are left to the variants. The override markers below
// also require NameBoundTable to derive from the interface it is given. The constructors are
// inherited here and again in each variant, so all of them are built from the same arguments.
class ObjObjectTable : public NameBoundTable<IObjObjectTable> {
public:
    using NameBoundTable::NameBoundTable;

    // None of the variants overrides anything from here to ClearTargetsOfConnection, so a change
    // to one of these methods reaches all four databases at once. What has to differ between them
    // must go through Dialect().
    RowSet<ObjObjectTableRow> ListAll() override;
    RowSet<ObjObjectTableRow> GetByKey(int32_t objectKey) override;
    RowSet<ObjObjectTableRow> GetByName(const std::wstring& name) override;
    RowSet<ObjObjectTableRow> ListByType(int32_t typeKey) override;
    RowSet<ObjObjectTableRow> ListByTypes(const std::vector<int32_t>& typeKeys) override;
    RowSet<ObjObjectTableRow> ListByGroup(int32_t groupKey) override;
    RowSet<ObjObjectTableRow> ListByProject(int32_t projectKey) override;
    RowSet<ObjObjectTableRow> ListByTarget(int32_t targetKey) override;
    // Wildcards of LIKE lose their meaning in the fragment: A_1 finds XA_12 but not AB1, although
    // an unescaped underscore would match the B.
    RowSet<ObjObjectTableRow> SearchByName(const std::wstring& fragment) override;
    RowSet<ObjObjectTableRow> ListByTypesOrderedByName(const std::vector<int32_t>& typeKeys) override;
    int32_t CountTargetUsage(const std::wstring& connectionName, const std::wstring& targetName) override;
    int32_t CountConnections() override;

    bool UpdateByKey(int32_t objectKey, const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                     const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;
    bool UpdateByName(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                      const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;
    bool UpdateByType(int32_t typeKey, const std::wstring& name, int32_t groupKey, int32_t projectKey,
                      const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;
    bool UpdateByGroup(int32_t groupKey, const std::wstring& name, int32_t typeKey, int32_t projectKey,
                       const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;
    bool UpdateByProject(int32_t projectKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                         const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;
    bool UpdateByTarget(int32_t targetKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                        int32_t projectKey, const std::wstring& schema, const std::wstring& active) override;
    bool RenameByKey(int32_t objectKey, const std::wstring& newName) override;
    bool UpdateByKeyWithActiveFlag(int32_t objectKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                                   int32_t projectKey, const std::wstring& schema, bool active,
                                   int32_t targetKey) override;
    void SetTargetByKey(int32_t objectKey, int32_t targetKey) override;
    void RenameByName(const std::wstring& oldName, const std::wstring& newName) override;
    bool DeleteByKey(int32_t objectKey) override;
    bool DeleteByName(const std::wstring& name) override;
    bool DeleteByType(int32_t typeKey) override;
    bool DeleteByGroup(int32_t groupKey) override;
    bool DeleteByProject(int32_t projectKey) override;
    bool DeleteByTarget(int32_t targetKey) override;
    void ClearTargetsOfConnection(int32_t connectionKey) override;

protected:
    // The database the variant writes for.
    virtual const SqlDialect& Dialect() const = 0;

    // INSERT INTO ... (keyColumns and the seven other columns) beforeValues
    // VALUES (keyValues and their values), on one line.
    SqlText InsertText(std::wstring_view keyColumns, std::wstring_view beforeValues, std::wstring_view keyValues,
                       const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                       const std::wstring& schema, const std::wstring& active, int32_t targetKey) const;

private:
    using Assignment = std::pair<std::wstring_view, std::wstring>;

    // The condition is SQL text that goes into the statement, so a name in it must be quoted
    // before it gets here; the signature takes no separate values.
    RowSet<ObjObjectTableRow> ListWhere(const std::wstring& condition);
    // Sets the seven columns, but the one the rows are chosen by, on the rows
    // of the condition.
    bool UpdateColumnsBut(std::wstring_view chosenBy, const std::wstring& condition, const std::wstring& name,
                          int32_t typeKey, int32_t groupKey, int32_t projectKey, const std::wstring& schema,
                          const std::wstring& active, int32_t targetKey);
    // Like ListWhere, takes finished SQL. The condition alone limits what is deleted, so it has to
    // name the selecting column and its value completely.
    bool DeleteWhere(const std::wstring& condition);
};

// SQL Server returns the identity value from the insert itself.
class ObjObjectTableSqlServer : public ObjObjectTable {
public:
    using ObjObjectTable::ObjObjectTable;
    // T-SQL has the place for an OUTPUT clause between the column list and VALUES, which is where
    // InsertText puts its beforeValues. An identity column is left out of the column list, and
    // InsertText takes the key columns and key values apart from the other seven for such cases.
    int32_t Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                   const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;

protected:
    // Returns a reference, not a copy, so the dialect object behind it has to outlive the call.
    // The same holds for the other three variants.
    const SqlDialect& Dialect() const override { return SqlDialect::SqlServer(); }
};

// Differs from its siblings in Insert and Dialect() alone; all else is inherited.
class ObjObjectTableDb2 : public ObjObjectTable {
public:
    using ObjObjectTable::ObjObjectTable;
    int32_t Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                   const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;

protected:
    const SqlDialect& Dialect() const override { return SqlDialect::Db2(); }
};

// The key comes from qx_obj_object_seq, named without the table-name prefix.
class ObjObjectTableOracle : public ObjObjectTable {
public:
    using ObjObjectTable::ObjObjectTable;
    // Tables that differ only in their prefix but resolve to the same sequence share its numbers.
    // Keys in one of them can then have gaps, but no number is handed out twice, so code must not
    // expect consecutive keys.
    int32_t Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                   const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;

protected:
    const SqlDialect& Dialect() const override { return SqlDialect::Oracle(); }
};

class ObjObjectTableTeradata : public ObjObjectTable {
public:
    using ObjObjectTable::ObjObjectTable;
    // Keeps the contract of the interface as the other variants do: the new key, or -1 when it
    // cannot be read back. A -1 therefore speaks of the reading back and does not by itself prove
    // that no row was written.
    int32_t Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                   const std::wstring& schema, const std::wstring& active, int32_t targetKey) override;

protected:
    const SqlDialect& Dialect() const override { return SqlDialect::Teradata(); }
};

}  // namespace Quorix::Dao
