/*
 * Stores, finds and removes the pairs of group and project. Lookups by key read the map table
 * alone; lookups by description join the project table, and the group table where needed, to turn
 * descriptions into keys. Removal runs one shared delete twice, first over the project keys of the
 * given rows and then over their group keys.
 */
#include "DaoLib/Objects/ProGroMapTable.h"

#include <functional>

#include "DaoLib/KeyTexts.h"

namespace Quorix::Dao {

void ProGroMapTable::Insert(int32_t groupKey, int32_t projectKey)
{
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_pro_gro_map ")
                           << L"(pgm_group_key, pgm_project_key) VALUES (" << groupKey << L", " << projectKey << L")");
}

RowSet<ProGroMapTableRow> ProGroMapTable::ListAll()
{
    return SelectRows<ProGroMapTableRow>(Sql() << L"SELECT " << SelectColumnList<ProGroMapTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_pro_gro_map"));
}

RowSet<ProGroMapTableRow> ProGroMapTable::GetByGroupAndProject(int32_t groupKey, int32_t projectKey)
{
    return SelectRows<ProGroMapTableRow>(Sql() << L"SELECT " << SelectColumnList<ProGroMapTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_pro_gro_map\n") << L"WHERE pgm_group_key = "
                                               << groupKey << L"\n"
                                               << L"AND pgm_project_key = " << projectKey);
}

RowSet<ProGroMapTableRow> ProGroMapTable::GetByGroupAndProjectDescription(int32_t groupKey,
                                                                          const std::wstring& projectDescription)
{
    // The join serves only the description test; the selected columns are still those of the map.
    // A pair whose project has no row in qx_obj_project is not found here, though
    // GetByGroupAndProject would return it.
    return SelectRows<ProGroMapTableRow>(Sql() << L"SELECT " << SelectColumnList<ProGroMapTableRow>() << L"\n"
                                               << L"  FROM " << Table(L"qx_pro_gro_map\n") << L"  JOIN "
                                               << Table(L"qx_obj_project ") << L"ON op_project_key = pgm_project_key\n"
                                               << L"WHERE pgm_group_key = " << groupKey << L"\n"
                                               << L"  AND " << UpperEquals(L"op_description", projectDescription));
}

RowSet<ProGroMapTableRow> ProGroMapTable::GetByDescriptions(const std::wstring& groupDescription,
                                                            const std::wstring& projectDescription)
{
    // Both joins are inner, so a pair is returned only when its group and its project both exist
    // in their own tables. If several groups or projects share a description, each matching pair
    // comes back.
    return SelectRows<ProGroMapTableRow>(Sql() << L"SELECT " << SelectColumnList<ProGroMapTableRow>() << L"\n"
                                               << L"  FROM " << Table(L"qx_pro_gro_map\n") << L"  JOIN "
                                               << Table(L"qx_obj_group ") << L"ON og_group_key = pgm_group_key\n"
                                               << L"  JOIN " << Table(L"qx_obj_project ")
                                               << L"ON op_project_key = pgm_project_key\n"
                                               << L"WHERE " << UpperEquals(L"og_description", groupDescription) << L"\n"
                                               << L"  AND " << UpperEquals(L"op_description", projectDescription));
}

// The member pointer says which key is read from the rows, the column text which one the DELETE
// compares. The two must name the same column, or keys of one kind would remove pairs of the
// other.
void ProGroMapTable::DeleteByKeys(const std::vector<ProGroMapTableRow>& rows, IntegerColumn ProGroMapTableRow::*key,
                                  std::wstring_view column)
{
    std::vector<int32_t> keys;
    for (const ProGroMapTableRow& row : rows) {
        const int32_t value = (row.*key).GetValue();
        if (value != 0)
            keys.push_back(value);
    }
    // "IN()" without values is not valid SQL, so rows holding nothing but zeros in this column
    // send no statement.
    if (keys.empty())
        return;
    // A key that occurs in several rows is reduced to one occurrence; this shortens the list
    // without changing which pairs go.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_pro_gro_map\n") << L"WHERE " << column << L" IN("
                           << Joined(ToWideStrings(KeepingLastOccurrences(keys)), L", ", std::identity()) << L")");
}

void ProGroMapTable::DeleteByProjectsAndGroups(const std::vector<ProGroMapTableRow>& rows)
{
    // A row of group 2 and project 9 first removes project 9 from all its groups, then all
    // projects from group 2, not just the pair (2, 9). The passes are separate statements, so the
    // project deletion has already been sent when the group keys are read.
    DeleteByKeys(rows, &ProGroMapTableRow::pgm_project_key, L"pgm_project_key");
    DeleteByKeys(rows, &ProGroMapTableRow::pgm_group_key, L"pgm_group_key");
}

}  // namespace Quorix::Dao
