/*
 * Builds and runs the SQL for project memberships. The simple reads and the deletes only put
 * together a condition and hand it to Select or DeleteWhere, which add the rest of the statement;
 * the insert, the count and the object list write their own. Conditions are pasted in as they are,
 * so numbers go through std::to_wstring and texts through Quoted or UpperEquals first.
 */
#include "DaoLib/Objects/ObjProMapTable.h"

#include <stdexcept>

namespace Quorix::Dao {
namespace {

std::wstring ProjectIs(int32_t projectKey)
{
    return L"opm_project_key = " + std::to_wstring(projectKey);
}

}  // namespace

void ObjProMapTable::Insert(int32_t projectKey, std::optional<int32_t> objectKey, std::optional<int32_t> jobKey,
                            const std::optional<std::wstring>& parameterName)
{
    // A row with the project key alone would place nothing in the project. More than one member is
    // accepted: object 5 and job 9 given together share one row.
    if (!objectKey && !jobKey && !parameterName)
        throw std::runtime_error("Supply either object key, job key or parameter name");
    // Both lists grow in step, so names and values stay paired. Each piece starts with a comma
    // because the project key comes first: project 3 with object 5 gives (opm_project_key,
    // opm_obj_key) VALUES (3, 5). A member not given is left out of the statement and its column
    // gets the database's default.
    std::wstring columns;
    std::wstring values;
    if (objectKey) {
        columns += L", opm_obj_key";
        values += L", " + std::to_wstring(*objectKey);
    }
    if (jobKey) {
        columns += L", opm_job_key";
        values += L", " + std::to_wstring(*jobKey);
    }
    if (parameterName) {
        columns += L", opm_parameter_name";
        values += L", " + Quoted(*parameterName);
    }
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_obj_pro_map ") << L"(opm_project_key" << columns << L")\n"
                           << L"VALUES (" << projectKey << values << L")");
}

RowSet<ObjProMapTableRow> ObjProMapTable::Select(const std::wstring& condition)
{
    return SelectRows<ObjProMapTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjProMapTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_obj_pro_map\n") << L"WHERE " << condition);
}

RowSet<ObjProMapTableRow> ObjProMapTable::ListByObjectKey(int32_t objectKey)
{
    return Select(L"opm_obj_key = " + std::to_wstring(objectKey));
}

RowSet<ObjProMapTableRow> ObjProMapTable::GetByProjectAndObject(int32_t projectKey, int32_t objectKey)
{
    return Select(ProjectIs(projectKey) + L"\nAND opm_obj_key = " + std::to_wstring(objectKey));
}

RowSet<ObjProMapTableRow> ObjProMapTable::GetByProjectAndJob(int32_t projectKey, int32_t jobKey)
{
    return Select(ProjectIs(projectKey) + L"\nAND opm_job_key = " + std::to_wstring(jobKey));
}

RowSet<ObjProMapTableRow> ObjProMapTable::GetByProjectAndParameter(int32_t projectKey,
                                                                   const std::wstring& parameterName)
{
    return Select(ProjectIs(projectKey) + L"\nAND " + UpperEquals(L"opm_parameter_name", parameterName));
}

int32_t ObjProMapTable::CountByProjectAndObject(int32_t projectKey, int32_t objectKey)
{
    // COUNT gives a row even when nothing matches; the 0 stands in when SelectNumber has no value
    // to return.
    return SelectNumber(Sql() << L"SELECT COUNT(1) FROM " << Table(L"qx_obj_pro_map ") << L"WHERE "
                              << ProjectIs(projectKey) << L" AND opm_obj_key = " << objectKey)
        .value_or(0);
}

// Joins description to project, project to map and map to object. A row that places only a job or
// a parameter has no object key to match, as NULL equals nothing, and so drops out.
std::vector<ObjectEntry> ObjProMapTable::ListObjectsOfProject(const std::wstring& projectDescription)
{
    return ToObjectEntries(SelectRows<ObjectEntryRow>(
        Sql() << L"SELECT " << SelectColumnList<ObjectEntryRow>() << L"\n"
              << L"FROM " << Table(L"qx_obj_object, ") << Table(L"qx_obj_project, ") << Table(L"qx_obj_pro_map\n")
              << L"WHERE " << UpperEquals(L"op_description", projectDescription) << L"\n"
              << L"AND opm_project_key = op_project_key\n"
              << L"AND oo_obj_key = opm_obj_key\n"
              << L"AND oo_type_key IN (" << kListedObjectTypes << L")\n"
              << L"ORDER BY oo_name"));
}

void ObjProMapTable::DeleteWhere(const std::wstring& condition)
{
    // WHERE is always written, so an empty condition makes an invalid statement instead of
    // emptying the table.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_obj_pro_map ") << L"WHERE " << condition);
}

void ObjProMapTable::DeleteByObjectKey(int32_t objectKey)
{
    // Takes the object out of all projects. The whole row goes, along with a job key or parameter
    // name stored in it.
    DeleteWhere(L"opm_obj_key = " + std::to_wstring(objectKey));
}

void ObjProMapTable::DeleteByJobKey(int32_t jobKey)
{
    DeleteWhere(L"opm_job_key = " + std::to_wstring(jobKey));
}

void ObjProMapTable::DeleteByParameterName(const std::wstring& parameterName)
{
    DeleteWhere(UpperEquals(L"opm_parameter_name", parameterName));
}

void ObjProMapTable::DeleteByProjectAndObject(int32_t projectKey, int32_t objectKey)
{
    // Removes the object from this project only; its rows in other projects stay.
    DeleteWhere(ProjectIs(projectKey) + L" AND opm_obj_key = " + std::to_wstring(objectKey));
}

}  // namespace Quorix::Dao
