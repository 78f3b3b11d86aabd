/*
 * Reads, changes, counts and deletes the rows of qx_obj_object. Most methods only word a condition
 * on one column and hand it to ListWhere, UpdateColumnsBut or DeleteWhere, which hold the
 * statement around it. Inserting differs by database because the new key has to come back:
 * InsertText builds the common statement, and each database class fills its key slots and picks
 * the way to learn the key. No method here opens a transaction of its own, so a caller that needs
 * several changes to stand together must see to that.
 */
#include "DaoLib/Objects/ObjObjectTable.h"

#include <functional>

#include "DaoLib/KeyTexts.h"
#include "DaoLib/NewKeySql.h"
#include "rdbms/EmptyRowSet.h"

namespace Quorix::Dao {
namespace {

std::wstring Number(int32_t number)
{
    return std::to_wstring(number);
}

// Compares without regard to case, so the methods that find, update, rename or delete by name
// reach each object whose name differs only in case, whatever its type.
std::wstring NameIs(const std::wstring& name)
{
    return UpperEquals(L"oo_name", name);
}

// The object types that SearchByName looks among, in this order.
constexpr std::wstring_view kSearchedTypes = L"1, 3, 2, 5, 6, 7, 8, 9, 13, 18, 26, 27, 28, 29, 30, 31, 32, 21, 22, 20";

}  // namespace

// The condition ends the statement and goes in unchanged. Texts in it must already be quoted, and
// an ORDER BY may follow it, as ListByTypesOrderedByName does.
RowSet<ObjObjectTableRow> ObjObjectTable::ListWhere(const std::wstring& condition)
{
    return SelectRows<ObjObjectTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjObjectTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_obj_object\n") << L"WHERE " << condition);
}

RowSet<ObjObjectTableRow> ObjObjectTable::ListAll()
{
    return SelectRows<ObjObjectTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjObjectTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_obj_object"));
}

RowSet<ObjObjectTableRow> ObjObjectTable::GetByKey(int32_t objectKey)
{
    return ListWhere(L"oo_obj_key = " + Number(objectKey));
}

RowSet<ObjObjectTableRow> ObjObjectTable::GetByName(const std::wstring& name)
{
    return ListWhere(NameIs(name));
}

RowSet<ObjObjectTableRow> ObjObjectTable::ListByType(int32_t typeKey)
{
    return ListWhere(L"oo_type_key = " + Number(typeKey));
}

// No types means no rows, answered without a statement because an empty IN list is not valid SQL.
// KeyList brings its own parentheses.
RowSet<ObjObjectTableRow> ObjObjectTable::ListByTypes(const std::vector<int32_t>& typeKeys)
{
    if (typeKeys.empty())
        return OpenEmptyRowSet<ObjObjectTableRow>();
    return ListWhere(L"oo_type_key IN " + KeyList(typeKeys));
}

RowSet<ObjObjectTableRow> ObjObjectTable::ListByGroup(int32_t groupKey)
{
    return ListWhere(L"oo_group_key = " + Number(groupKey));
}

// Goes by the project key stored on the object itself, not by qx_obj_pro_map, through which
// ObjGroupTable finds the members of a project; the two can give different objects.
RowSet<ObjObjectTableRow> ObjObjectTable::ListByProject(int32_t projectKey)
{
    return ListWhere(L"oo_project_key = " + Number(projectKey));
}

RowSet<ObjObjectTableRow> ObjObjectTable::ListByTarget(int32_t targetKey)
{
    return ListWhere(L"oo_target_key = " + Number(targetKey));
}

// A "%" or "_" in the fragment is a character of the name, not a wildcard.
RowSet<ObjObjectTableRow> ObjObjectTable::SearchByName(const std::wstring& fragment)
{
    return ListWhere(Dialect().LikeContaining(L"oo_name", fragment) + L" AND oo_type_key IN (" +
                     std::wstring(kSearchedTypes) + L")");
}

RowSet<ObjObjectTableRow> ObjObjectTable::ListByTypesOrderedByName(const std::vector<int32_t>& typeKeys)
{
    if (typeKeys.empty())
        return OpenEmptyRowSet<ObjObjectTableRow>();
    return ListWhere(L"oo_type_key IN (" + Joined(ToWideStrings(typeKeys), L", ", std::identity()) +
                     L") ORDER BY oo_name");
}

// Counts the objects that use a target, named by its connection and its own name, both case-blind.
// COUNT(oo_target_key) skips the NULL that the left join gives for a target without objects, so
// such a target counts 0, where COUNT(*) would say 1. When no target matches, GROUP BY leaves no
// row at all and value_or supplies the 0.
int32_t ObjObjectTable::CountTargetUsage(const std::wstring& connectionName, const std::wstring& targetName)
{
    return SelectNumber(Sql() << L"SELECT COUNT(oo_target_key)\n"
                              << L"FROM " << Table(L"qx_dbc_target\n") << L"LEFT JOIN " << Table(L"qx_obj_object ")
                              << L"ON dt_target_key = oo_target_key\n"
                              << L"LEFT JOIN " << Table(L"qx_dbc_connect ") << L"ON dc_obj_key = dt_connect_key\n"
                              << L"WHERE " << UpperEquals(L"dt_name", targetName) << L"\n"
                              << L"AND " << UpperEquals(L"dc_name", connectionName) << L"\n"
                              << L"GROUP BY dt_target_key")
        .value_or(0);
}

// Connections are objects of type 11 in this table.
int32_t ObjObjectTable::CountConnections()
{
    return SelectNumber(Sql() << L"SELECT COUNT(*) FROM " << Table(L"qx_obj_object ") << L"WHERE oo_type_key = 11")
        .value_or(0);
}

// Sets the object columns on the rows that meet the condition, except the column that chose them,
// which already holds its value. With chosenBy oo_type_key, six of the seven columns are written.
// The comparison is by exact column name, so chosenBy must be spelled as in the list. The other
// values are written to each matching row alike.
bool ObjObjectTable::UpdateColumnsBut(std::wstring_view chosenBy, const std::wstring& condition,
                                      const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                                      const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    // Values are finished SQL: texts pass through Quoted here because the join below adds them as
    // they are.
    const Assignment columns[] = {{L"oo_name", Quoted(name)},           {L"oo_type_key", Number(typeKey)},
                                  {L"oo_group_key", Number(groupKey)},  {L"oo_project_key", Number(projectKey)},
                                  {L"oo_schema", Quoted(schema)},       {L"oo_active", Quoted(active)},
                                  {L"oo_target_key", Number(targetKey)}};
    std::vector<Assignment> assignments;
    for (const Assignment& column : columns) {
        if (column.first != chosenBy)
            assignments.push_back(column);
    }
    return ExecuteReportingChange(
        Sql() << L"UPDATE " << Table(L"qx_obj_object SET ")
              << Joined(assignments, L", ",
                        [](const Assignment& a) { return L"    " + std::wstring(a.first) + L" = " + a.second; })
              << L" WHERE " << condition);
}

// oo_obj_key is not among the columns of UpdateColumnsBut, so nothing is left out and all seven
// are written.
bool ObjObjectTable::UpdateByKey(int32_t objectKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                                 int32_t projectKey, const std::wstring& schema, const std::wstring& active,
                                 int32_t targetKey)
{
    return UpdateColumnsBut(L"oo_obj_key", L"oo_obj_key = " + Number(objectKey), name, typeKey, groupKey, projectKey,
                            schema, active, targetKey);
}

// The name only selects here. Since it matches case-blind and oo_name is left out, an object
// stored as "Sales" keeps that spelling when it is updated as "SALES".
bool ObjObjectTable::UpdateByName(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                                  const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    return UpdateColumnsBut(L"oo_name", NameIs(name), name, typeKey, groupKey, projectKey, schema, active, targetKey);
}

// Gives every object of the type the same name, group, project, schema, active flag and target.
bool ObjObjectTable::UpdateByType(int32_t typeKey, const std::wstring& name, int32_t groupKey, int32_t projectKey,
                                  const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    return UpdateColumnsBut(L"oo_type_key", L"oo_type_key = " + Number(typeKey), name, typeKey, groupKey, projectKey,
                            schema, active, targetKey);
}

bool ObjObjectTable::UpdateByGroup(int32_t groupKey, const std::wstring& name, int32_t typeKey, int32_t projectKey,
                                   const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    return UpdateColumnsBut(L"oo_group_key", L"oo_group_key = " + Number(groupKey), name, typeKey, groupKey, projectKey,
                            schema, active, targetKey);
}

bool ObjObjectTable::UpdateByProject(int32_t projectKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                                     const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    return UpdateColumnsBut(L"oo_project_key", L"oo_project_key = " + Number(projectKey), name, typeKey, groupKey,
                            projectKey, schema, active, targetKey);
}

// The target selects the rows and stays as it is; moving one object to another target is the work
// of SetTargetByKey.
bool ObjObjectTable::UpdateByTarget(int32_t targetKey, const std::wstring& name, int32_t typeKey, int32_t groupKey,
                                    int32_t projectKey, const std::wstring& schema, const std::wstring& active)
{
    return UpdateColumnsBut(L"oo_target_key", L"oo_target_key = " + Number(targetKey), name, typeKey, groupKey,
                            projectKey, schema, active, targetKey);
}

bool ObjObjectTable::RenameByKey(int32_t objectKey, const std::wstring& newName)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_obj_object SET oo_name = ") << Quoted(newName)
                                        << L" WHERE oo_obj_key = " << objectKey);
}

// Writes the same seven columns as UpdateByKey, but takes the active flag as a bool and so can
// store only Y or N, where UpdateByKey stores the text it is given.
bool ObjObjectTable::UpdateByKeyWithActiveFlag(int32_t objectKey, const std::wstring& name, int32_t typeKey,
                                               int32_t groupKey, int32_t projectKey, const std::wstring& schema,
                                               bool active, int32_t targetKey)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_obj_object SET oo_name = ") << Quoted(name)
                                        << L", oo_type_key = " << typeKey << L", oo_group_key = " << groupKey
                                        << L", oo_project_key = " << projectKey << L", oo_schema = " << Quoted(schema)
                                        << L", oo_active = " << (active ? L"'Y'" : L"'N'") << L", oo_target_key = "
                                        << targetKey << L" WHERE oo_obj_key = " << objectKey);
}

// Reports nothing: a caller that must know whether the object exists has to look first. The other
// columns stay as they are.
void ObjObjectTable::SetTargetByKey(int32_t objectKey, int32_t targetKey)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_obj_object SET oo_target_key = ") << targetKey
                           << L" WHERE oo_obj_key = " << objectKey);
}

// Renames each object that matches the old name case-blind, so two objects of different types with
// that name both change.
void ObjObjectTable::RenameByName(const std::wstring& oldName, const std::wstring& newName)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_obj_object SET oo_name = ") << Quoted(newName) << L" WHERE "
                           << NameIs(oldName));
}

// The condition is the only limit on what is deleted, so it must never be empty. The statement
// names qx_obj_object alone; rows elsewhere that hold the object's key, such as those of
// qx_obj_pro_map, are the caller's concern.
bool ObjObjectTable::DeleteWhere(const std::wstring& condition)
{
    return ExecuteReportingChange(Sql() << L"DELETE FROM " << Table(L"qx_obj_object ") << L"WHERE " << condition);
}

bool ObjObjectTable::DeleteByKey(int32_t objectKey)
{
    return DeleteWhere(L"oo_obj_key = " + Number(objectKey));
}

bool ObjObjectTable::DeleteByName(const std::wstring& name)
{
    return DeleteWhere(NameIs(name));
}

// Removes all objects of the type in one statement; the result tells that something was deleted,
// not how many.
bool ObjObjectTable::DeleteByType(int32_t typeKey)
{
    return DeleteWhere(L"oo_type_key = " + Number(typeKey));
}

bool ObjObjectTable::DeleteByGroup(int32_t groupKey)
{
    return DeleteWhere(L"oo_group_key = " + Number(groupKey));
}

bool ObjObjectTable::DeleteByProject(int32_t projectKey)
{
    return DeleteWhere(L"oo_project_key = " + Number(projectKey));
}

bool ObjObjectTable::DeleteByTarget(int32_t targetKey)
{
    return DeleteWhere(L"oo_target_key = " + Number(targetKey));
}

// Sets the target to 0 on the objects that use any target of the connection. The targets are
// looked up in qx_dbc_target as the statement runs, so call this before deleting them: afterwards
// the subquery finds none and the objects keep their old target keys.
void ObjObjectTable::ClearTargetsOfConnection(int32_t connectionKey)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_obj_object\n") << L"SET oo_target_key = 0\n"
                           << L"WHERE oo_target_key IN (\n"
                           << L"    SELECT dt_target_key\n"
                           << L"    FROM " << Table(L"qx_dbc_target\n") << L"    WHERE dt_connect_key = "
                           << connectionKey << L"\n"
                           << L")");
}

// Leaves three slots for the databases: a key column, a clause before VALUES and a key value. The
// key column and the key value must be given together or both left empty, and each ends in a comma
// and a space, since the name follows directly. With "oo_obj_key, " and "NULL, " the statement
// reads "(oo_obj_key, oo_name, ...) VALUES (NULL, 'X', ...)". The values must stay in the order of
// the column list.
SqlText ObjObjectTable::InsertText(std::wstring_view keyColumns, std::wstring_view beforeValues,
                                   std::wstring_view keyValues, const std::wstring& name, int32_t typeKey,
                                   int32_t groupKey, int32_t projectKey, const std::wstring& schema,
                                   const std::wstring& active, int32_t targetKey) const
{
    SqlText sql = Sql();
    sql << L"INSERT INTO " << Table(L"qx_obj_object ") << L"(" << keyColumns
        << L"oo_name, oo_type_key, oo_group_key, oo_project_key, oo_schema, oo_active, oo_target_key) " << beforeValues
        << L"VALUES (" << keyValues << Quoted(name) << L", " << typeKey << L", " << groupKey << L", " << projectKey
        << L", " << Quoted(schema) << L", " << Quoted(active) << L", " << targetKey << L")";
    return sql;
}

// The key comes back from the INSERT itself through the clause placed before VALUES, so no second
// query is needed.
int32_t ObjObjectTableSqlServer::Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                                        const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    return InsertOutputtingKey(InsertText(L"", OutputInsertedKey(L"oo_obj_key"), L"", name, typeKey, groupKey,
                                          projectKey, schema, active, targetKey));
}

// The database assigns the key, so no key column is named; the identity query must follow the
// insert directly, before another insert can change its answer.
int32_t ObjObjectTableDb2::Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                                  const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    return InsertThenSelectKey(
        InsertText(L"", L"", L"", name, typeKey, groupKey, projectKey, schema, active, targetKey),
        Sql() << Db2IdentityQuery);
}

// The key is drawn from the sequence within the INSERT and then read back as the sequence's
// current value. Oracle keeps that value for each session, so both statements must run on the same
// connection, and other sessions' inserts do not disturb it.
int32_t ObjObjectTableOracle::Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                                     const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    return InsertThenSelectKey(InsertText(L"oo_obj_key, ", L"", SequenceNextValue(L"qx_obj_object_seq") + L", ", name,
                                          typeKey, groupKey, projectKey, schema, active, targetKey),
                               Sql() << SequenceCurrentValueQuery(L"qx_obj_object_seq"));
}

// Teradata has no query of the identity value it gave: the key is the one
// of the objects of that name and type that was not there before.
int32_t ObjObjectTableTeradata::Insert(const std::wstring& name, int32_t typeKey, int32_t groupKey, int32_t projectKey,
                                       const std::wstring& schema, const std::wstring& active, int32_t targetKey)
{
    // The query must find the new row, so it uses the name and type just inserted. It may find
    // older objects too, as names need not be unique and match case-blind; the comparison with the
    // keys there before sorts them out.
    return InsertFindingNewKey(
        L"qx_obj_object",
        InsertText(L"oo_obj_key, ", L"", L"NULL, ", name, typeKey, groupKey, projectKey, schema, active, targetKey),
        Sql() << L"SELECT oo_obj_key FROM " << Table(L"qx_obj_object ") << L"WHERE " << NameIs(name)
              << L" AND oo_type_key = " << typeKey);
}

}  // namespace Quorix::Dao
