/*
 * Builds and runs the SQL for the repository's projects. Plain reads pass the tail of their
 * statement to Select, orphan searches pass a description test to SelectOrphans, and the database
 * variants supply the clock through Now(). Changes to existing projects take whole rows but use
 * only the key and, for the flags, op_active.
 */
#include "DaoLib/Objects/ObjProjectTable.h"

#include <functional>
#include <locale>

#include "DaoLib/KeyTexts.h"
#include "common/TextConversion.h"

namespace Quorix::Dao {
namespace {

// A small y counts as active too; any text other than Y or y counts as inactive.
bool IsActive(const ObjProjectTableRow& row)
{
    return ToUpper(Rdbms::ToWString(row.op_active), std::locale()) == L"Y";
}

// Keys 4 and 7 become "4, 7". No keys would give an empty IN(), which is not valid SQL, so both
// callers return before that.
std::wstring KeyTexts(const std::vector<int32_t>& keys)
{
    return Joined(ToWideStrings(keys), L", ", std::identity());
}

}  // namespace

void ObjProjectTable::Insert(int32_t key, const std::wstring& description, bool active)
{
    // The creation date comes from the database's clock, not this machine's. It is not in the
    // row's column list, so the reads here do not return it.
    ExecuteStatement(Sql() << L"INSERT INTO " << Table(L"qx_obj_project ")
                           << L"(op_project_key, op_description, op_active, op_create_date) VALUES (" << key << L", "
                           << Quoted(description) << L", " << (active ? L"'Y'" : L"'N'") << L", " << Now() << L")");
}

RowSet<ObjProjectTableRow> ObjProjectTable::Select(const std::wstring& rest)
{
    // Takes everything after the table name, keyword included, so it serves both WHERE and ORDER
    // BY.
    return SelectRows<ObjProjectTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjProjectTableRow>() << L"\n"
                                                << L"FROM " << Table(L"qx_obj_project\n") << rest);
}

RowSet<ObjProjectTableRow> ObjProjectTable::ListAll(std::optional<SortOrder> order)
{
    return Select(order ? L"ORDER BY op_project_key " + std::wstring(SortDirection(*order))
                        : L"ORDER BY op_description");
}

RowSet<ObjProjectTableRow> ObjProjectTable::GetByDescription(const std::wstring& description)
{
    return Select(L"WHERE op_description = " + Quoted(description));
}

// NOT EXISTS, not NOT IN: a NULL project key in the map must not hide every
// orphan.
RowSet<ObjProjectTableRow> ObjProjectTable::SelectOrphans(const std::wstring& descriptionMatches)
{
    // The condition is appended after an AND, so one containing OR must bring its own brackets.
    return SelectRows<ObjProjectTableRow>(Sql() << L"SELECT " << SelectColumnList<ObjProjectTableRow>() << L"\n"
                                                << L"FROM " << Table(L"qx_obj_project\n")
                                                << L"WHERE NOT EXISTS ( SELECT 1 FROM " << Table(L"qx_pro_gro_map ")
                                                << L"WHERE pgm_project_key = op_project_key ) AND op_active = 'Y' AND "
                                                << descriptionMatches);
}

RowSet<ObjProjectTableRow> ObjProjectTable::GetOrphanByDescription(const std::wstring& description)
{
    // Both sides are trimmed and raised by the database: a stored " Sales" and a given "SALES "
    // both become SALES and match.
    return SelectOrphans(L"LTRIM(RTRIM(UPPER(op_description))) = LTRIM(RTRIM(UPPER(" + Quoted(description) + L")))");
}

RowSet<ObjProjectTableRow> ObjProjectTableTeradata::GetOrphanByDescription(const std::wstring& description)
{
    return SelectOrphans(L"UPPER(TRIM(BOTH FROM op_description)) = UPPER(" + Quoted(description) + L")");
}

// The flag is pasted as SQL, so it must carry its own quotes, as 'Y' does.
void ObjProjectTable::SetActive(const std::vector<int32_t>& keys, std::wstring_view flag)
{
    if (keys.empty())
        return;
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_obj_project\n") << L"SET op_active = " << flag << L"\n"
                           << L"WHERE op_project_key IN(" << KeyTexts(keys) << L")");
}

// Sends at most one statement per flag value, however many rows there are. Because the inactive
// ones go second, a key listed once as active and once as inactive ends as N.
void ObjProjectTable::UpdateActiveFlags(const std::vector<ObjProjectTableRow>& rows)
{
    std::vector<int32_t> active;
    for (const ObjProjectTableRow& row : rows) {
        if (IsActive(row))
            active.push_back(row.op_project_key.GetValue());
    }
    SetActive(active, L"'Y'");
    std::vector<int32_t> inactive;
    for (const ObjProjectTableRow& row : rows) {
        if (!IsActive(row))
            inactive.push_back(row.op_project_key.GetValue());
    }
    SetActive(inactive, L"'N'");
}

void ObjProjectTable::DeleteProjects(const std::vector<ObjProjectTableRow>& rows)
{
    std::vector<int32_t> keys;
    for (const ObjProjectTableRow& row : rows)
        keys.push_back(row.op_project_key.GetValue());
    if (keys.empty())
        return;
    // Repeated keys and their order make no difference to what an IN list matches. Only the
    // projects' own rows are deleted; the statement does not touch the maps that refer to them.
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_obj_project\n") << L"WHERE op_project_key IN("
                           << KeyTexts(KeepingLastOccurrences(keys)) << L")");
}

}  // namespace Quorix::Dao
