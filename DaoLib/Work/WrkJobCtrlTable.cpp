/*
 * Turns each job control operation into one SQL statement and passes it to the inherited helpers.
 * Lookups and updates by name go through UpperEquals, while the delete goes by key.
 */
#include "DaoLib/Work/WrkJobCtrlTable.h"

namespace Quorix::Dao {

RowSet<WrkJobCtrlTableRow> WrkJobCtrlTable::List()
{
    return SelectRows<WrkJobCtrlTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkJobCtrlTableRow>() << L"\n"
                                                << L"FROM " << Table(L"qx_wrk_job_ctrl\n") << L"ORDER BY wjc_name");
}

RowSet<WrkJobCtrlTableRow> WrkJobCtrlTable::GetByName(const std::wstring& name)
{
    return SelectRows<WrkJobCtrlTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkJobCtrlTableRow>() << L"\n"
                                                << L"FROM " << Table(L"qx_wrk_job_ctrl\n") << L"WHERE "
                                                << UpperEquals(L"wjc_name", name));
}

void WrkJobCtrlTable::Rename(const std::wstring& currentName, const std::wstring& newName)
{
    // Table receives the name together with the SET keyword, as elsewhere it receives a trailing
    // space or newline, so that the next piece of SQL is kept apart from the name. The new name is
    // written just as given; upper-casing affects the comparison only.
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_wrk_job_ctrl SET ") << L"    wjc_name = " << Quoted(newName)
                           << L" WHERE " << UpperEquals(L"wjc_name", currentName));
}

void WrkJobCtrlTable::SetUserKey(const std::wstring& name, int32_t userKey)
{
    ExecuteStatement(Sql() << L"UPDATE " << Table(L"qx_wrk_job_ctrl SET ") << L"    wjc_user_key = " << userKey
                           << L" WHERE " << UpperEquals(L"wjc_name", name));
}

void WrkJobCtrlTable::DeleteByJobKey(int32_t jobKey)
{
    ExecuteStatement(Sql() << L"DELETE FROM " << Table(L"qx_wrk_job_ctrl ") << L"WHERE wjc_job_key = " << jobKey);
}

}  // namespace Quorix::Dao
