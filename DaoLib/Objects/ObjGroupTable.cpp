/*
 * Builds and runs the SQL for qx_obj_group and for the objects, jobs and parameters reached
 * through the project maps. The group reads go through Select, which fixes the column list and
 * takes the rest of the statement as text. ListMembers assembles its joins and conditions from the
 * keys and filter it gets, then turns rows into entries through MemberOf. Active flags go from the
 * rows through IsActive into at most two UPDATE statements. The database classes supply Now(),
 * which Insert and Update write as timestamps.
 */
#include "DaoLib/Objects/ObjGroupTable.h"

#include <functional>

#include "DaoLib/KeyTexts.h"
#include "common/SqlDialectSpelling.h"
#include "common/TextConversion.h"

namespace Quorix::Dao {
namespace {

// Type keys put on jobs and parameters in a member list, since these entries have no qx_obj_object
// row to take oo_type_key from.
constexpr int32_t kJobType = 50;
constexpr int32_t kParameterType = 53;

// A member of a project as ListMembers reads it: an object, a job or a
// parameter, whichever the map row names.
#define QX_PROJECT_MEMBER_COLUMNS(COLUMN)                                                                              \
    COLUMN(Integer, oo_obj_key)                                                                                        \
    COLUMN(Integer, oo_type_key)                                                                                       \
    COLUMN(Text, oo_name, 64)                                                                                          \
    COLUMN(Integer, opm_job_key)                                                                                       \
    COLUMN(Text, wjc_name, 64)                                                                                         \
    COLUMN(Text, opm_parameter_name, 256)

struct ProjectMemberRow {
    QX_DAO_ROW(ProjectMemberRow, QX_PROJECT_MEMBER_COLUMNS)
};

// Tests for an object, then a job, then a parameter, and the first match wins. The object and job
// names come through left joins, so a name is NULL when the mapped row does not exist; asking for
// the name as well as the key keeps such a row from becoming a nameless entry. A row with
// opm_job_key 7 and a NULL wjc_name falls through to the parameter test and, without a parameter
// name, yields nothing.
std::optional<ObjectEntry> MemberOf(const ProjectMemberRow& row)
{
    if (!row.oo_obj_key.IsNull() && !row.oo_name.IsNull())
        return ObjectEntry {row.oo_obj_key.GetValue(), row.oo_type_key.GetValue(), Rdbms::ToWString(row.oo_name)};
    if (!row.opm_job_key.IsNull() && !row.wjc_name.IsNull())
        return ObjectEntry {row.opm_job_key.GetValue(), kJobType, Rdbms::ToWString(row.wjc_name)};
    // A parameter is known here by its name alone, so its key is 0 and cannot tell two parameters
    // apart.
    if (!row.opm_parameter_name.IsNull())
        return ObjectEntry {0, kParameterType, Rdbms::ToWString(row.opm_parameter_name)};
    return std::nullopt;
}

// The result carries its SQL quotes and goes into a statement without Quoted.
std::wstring YesNo(bool flag)
{
    return flag ? L"'Y'" : L"'N'";
}

// Anything but Y or y counts as inactive.
bool IsActive(const ObjGroupTableRow& row)
{
    const std::wstring active = Rdbms::ToWString(row.og_active);
    return active == L"Y" || active == L"y";
}

}  // namespace

// The purpose, the type and the modify columns are not named, so they take the database's
// defaults.
void ObjGroupTable::Insert(int32_t key, const std::wstring& description, bool active, int32_t createUserKey)
{
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_obj_group ")
                           << L"(og_group_key, og_description, og_active, og_create_user_key, og_create_date, "
                              L"og_user_doc_ind, og_tech_doc_ind) VALUES ("
                           << key << L", " << Quoted(description) << L", " << YesNo(active) << L", " << createUserKey
                           << L", " << Now() << L", 'Y', 'Y')");
}

// Walks from object to project to group through the two map tables, so an object mapped to no
// project is not found.
std::vector<ObjectEntry> ObjGroupTable::ListObjectsByGroupDescription(const std::wstring& description)
{
    return ToObjectEntries(SelectRows<ObjectEntryRow>(
        Sql() << L"SELECT " << SelectColumnList<ObjectEntryRow>() << L"\n"
              << L"FROM " << Table(L"qx_obj_object, ") << Table(L"qx_obj_pro_map, ") << Table(L"qx_pro_gro_map, ")
              << Table(L"qx_obj_group\n") << L"WHERE " << UpperEquals(L"og_description", description) << L"\n"
              << L"AND oo_obj_key = opm_obj_key\n"
              << L"AND pgm_project_key = opm_project_key\n"
              << L"AND pgm_group_key = og_group_key\n"
              << L"AND oo_type_key IN (" << kListedObjectTypes << L")\n"
              << L"ORDER BY oo_name"));
}

std::vector<ObjectEntry> ObjGroupTable::ListMembers(int32_t groupKey, int32_t projectKey, MemberFilter filter)
{
    const bool activeOnly = Includes(filter, MemberFilter::ActiveProjectsOnly);
    SqlText sql = Sql();
    sql << L"SELECT DISTINCT " << SelectColumnList<ProjectMemberRow>() << L"\n"
        << L"FROM " << Table(L"qx_obj_pro_map\n") << L"LEFT JOIN " << Table(L"qx_obj_object\n")
        << L"  ON oo_obj_key = opm_obj_key\n"
        << L"LEFT JOIN " << Table(L"qx_wrk_job_ctrl\n") << L"  ON wjc_job_key = opm_job_key\n";
    // The group map is joined only when a group is asked for. The condition on pgm_group_key below
    // then drops the projects outside the group, so the left join acts as an inner one.
    if (groupKey > 0)
        sql << L"LEFT JOIN " << Table(L"qx_pro_gro_map\n") << L"  ON pgm_project_key = opm_project_key\n";
    if (activeOnly)
        sql << L"LEFT JOIN " << Table(L"qx_obj_project\n") << L"  ON op_project_key = opm_project_key\n";

    // Collected first because any of them may be missing, and only the first one used may begin
    // with WHERE. Group 5 with no project and ActiveProjectsOnly gives "WHERE pgm_group_key = 5
    // AND op_active = 'Y'"; with no condition at all, the whole map is read.
    std::vector<std::wstring> conditions;
    if (projectKey > 0)
        conditions.push_back(L"opm_project_key = " + std::to_wstring(projectKey));
    if (groupKey > 0)
        conditions.push_back(L"pgm_group_key = " + std::to_wstring(groupKey));
    if (activeOnly)
        conditions.push_back(L"op_active = 'Y'");
    // Type keys as texts for one NOT IN list: ExcludeIndexes with ExcludeProceduresAndHostScripts
    // gives "10,3,1".
    std::vector<std::wstring> excluded;
    if (Includes(filter, MemberFilter::ExcludeIndexes))
        excluded.push_back(L"10");
    if (Includes(filter, MemberFilter::ExcludeProceduresAndHostScripts))
        excluded.insert(excluded.end(), {L"3", L"1"});
    if (Includes(filter, MemberFilter::ExcludeDimensionViews))
        excluded.push_back(L"12");
    // Map rows without an object have no type: any exclusion drops them too.
    if (!excluded.empty()) {
        conditions.push_back(L"(oo_type_key NOT IN (" + Joined(excluded, L",", std::identity()) +
                             L") AND oo_type_key IS NOT NULL)");
    }
    for (size_t i = 0; i < conditions.size(); ++i)
        sql << (i == 0 ? L" WHERE " : L" AND ") << conditions[i] << L"\n";

    std::vector<ObjectEntry> members;
    for (const ProjectMemberRow& row : SelectRows<ProjectMemberRow>(sql)) {
        if (std::optional<ObjectEntry> member = MemberOf(row))
            members.push_back(std::move(*member));
    }
    return members;
}

// The rest is a whole WHERE or ORDER BY clause and goes in unchanged, so callers must quote the
// texts in it themselves.
RowSet<ObjGroupTableRow> ObjGroupTable::Select(const std::wstring& rest)
{
    return SelectRows<ObjGroupTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjGroupTableRow>() << L"\n"
                                              << L"FROM " << Table(L"qx_obj_group\n") << rest);
}

RowSet<ObjGroupTableRow> ObjGroupTable::ListAll(std::optional<SortOrder> order)
{
    return Select(order ? L"ORDER BY og_group_key " + std::wstring(SortDirection(*order)) : L"ORDER BY og_description");
}

RowSet<ObjGroupTableRow> ObjGroupTable::GetByKey(int32_t key)
{
    return Select(L"WHERE og_group_key = " + std::to_wstring(key));
}

RowSet<ObjGroupTableRow> ObjGroupTable::GetByDescription(const std::wstring& description)
{
    return Select(L"WHERE og_description = " + Quoted(description));
}

// The flag is a finished SQL literal, quotes included. Empty keys return early because "IN()" is
// not valid SQL.
void ObjGroupTable::SetActive(const std::vector<int32_t>& keys, std::wstring_view flag)
{
    if (keys.empty())
        return;
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_obj_group\n") << L"SET og_active = " << flag << L"\n"
                           << L"WHERE og_group_key IN("
                           << Joined(ToWideStrings(KeepingLastOccurrences(keys)), L", ", std::identity()) << L")");
}

// Sends one statement for the active rows and one for the others, and none for an empty side. The
// inactive statement runs second, so a key that appears with both flags ends as 'N'.
void ObjGroupTable::UpdateActiveFlags(const std::vector<ObjGroupTableRow>& rows)
{
    std::vector<int32_t> active;
    for (const ObjGroupTableRow& row : rows) {
        if (IsActive(row))
            active.push_back(row.og_group_key.GetValue());
    }
    SetActive(active, L"'Y'");
    std::vector<int32_t> inactive;
    for (const ObjGroupTableRow& row : rows) {
        if (!IsActive(row))
            inactive.push_back(row.og_group_key.GetValue());
    }
    SetActive(inactive, L"'N'");
}

// Overwrites all the listed columns, so the caller must pass the current value of what should
// stay. og_active is left alone; UpdateActiveFlags changes it.
bool ObjGroupTable::Update(int32_t key, const std::wstring& description, const std::wstring& purpose,
                           int32_t modifyUserKey, bool userDoc, bool techDoc)
{
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_obj_group SET\n") << L"    og_description = "
                                        << Quoted(description) << L",\n"
                                        << L"    og_purpose = " << Quoted(purpose) << L",\n"
                                        << L"    og_modify_user_key = " << modifyUserKey << L",\n"
                                        << L"    og_modify_date = " << Now() << L",\n"
                                        << L"    og_user_doc_ind = " << YesNo(userDoc) << L",\n"
                                        << L"    og_tech_doc_ind = " << YesNo(techDoc) << L"\n"
                                        << L"WHERE og_group_key = " << key);
}

void ObjGroupTable::DeleteGroups(const std::vector<ObjGroupTableRow>& rows)
{
    std::vector<int32_t> keys;
    for (const ObjGroupTableRow& row : rows)
        keys.push_back(row.og_group_key.GetValue());
    // Without keys the list would be "IN()", which is not valid SQL.
    if (keys.empty())
        return;
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_obj_group\n") << L"WHERE og_group_key IN("
                           << Joined(ToWideStrings(keys), L", ", std::identity()) << L")");
}

std::wstring ObjGroupTable::LowerCaseNow(int32_t databaseType)
{
    return FromUtf8(SqlFunctionNamesFor(databaseType).currentTimestamp);
}

}  // namespace Quorix::Dao
