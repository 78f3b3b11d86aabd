/*
 * Adds a batch of application objects in one call. Each row becomes a list of SQL literals, the
 * column list comes from the row declaration, and the derived class's Form decides how
 * MultiRowInsert combines them for its database.
 */
#include "DaoLib/UsersAndTargets/ApplicationObjectTable.h"

#include <stdexcept>

namespace Quorix::Dao {
namespace {

// "{key}, '{object}', '{action}'" of each row. A NULL key throws.
std::vector<std::wstring> RowValueLists(const std::vector<ApplicationObjectTableRow>& rows)
{
    std::vector<std::wstring> lists;
    for (const ApplicationObjectTableRow& row : rows) {
        // The order must match the columns of ApplicationObjectTableRow, from which the target
        // list is made. Key 7, object Load and action Run give 7, 'Load', 'Run'.
        lists.push_back(std::to_wstring(row.ao_app_key.GetValue()) + L", " + Quoted(Rdbms::ToWString(row.ao_object)) +
                        L", " + Quoted(Rdbms::ToWString(row.ao_action)));
    }
    return lists;
}

}  // namespace

void ApplicationObjectTable::Insert(const std::vector<ApplicationObjectTableRow>& rows)
{
    if (rows.empty())
        return;
    const std::vector<std::wstring> values = RowValueLists(rows);
    const SqlText target = Sql() << Table(L"qx_app_obj") << L"(" << SelectColumnList<ApplicationObjectTableRow>()
                                 << L")";
    if (!ExecuteReportingChange(
            Sql() << MultiRowInsert(Form(), target.Text(), values, Repository().GetStatementTerminator())))
        throw std::runtime_error("Can't add application objects");
}

}  // namespace Quorix::Dao
