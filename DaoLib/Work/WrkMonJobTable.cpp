/*
 * Builds two SELECTs that differ only in their condition, and an UPDATE that ties a job name to
 * its key.
 */
#include "DaoLib/Work/WrkMonJobTable.h"

namespace Quorix::Dao {

RowSet<WrkMonJobTableRow> WrkMonJobTable::GetByJobKey(int32_t jobKey)
{
    return SelectRows<WrkMonJobTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkMonJobTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_wrk_mon_job\n") << L"WHERE wmj_job_key = "
                                               << jobKey);
}

RowSet<WrkMonJobTableRow> WrkMonJobTable::GetByJobName(const std::wstring& jobName)
{
    return SelectRows<WrkMonJobTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkMonJobTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_wrk_mon_job\n") << L"WHERE "
                                               << UpperEquals(L"wmj_job_name", jobName));
}

bool WrkMonJobTable::SetJobKey(const std::wstring& jobName, int32_t jobKey)
{
    // SET travels with the table name into Table, and wmj_job_key is the sole column assigned. Key
    // 7 gives "wmj_job_key = 7 WHERE" followed by the case-blind name condition, so every row with
    // that name gets the key.
    return ExecuteReportingChange(Sql() << L"UPDATE " << Table(L"qx_wrk_mon_job SET ") << L"    wmj_job_key = "
                                        << jobKey << L" WHERE " << UpperEquals(L"wmj_job_name", jobName));
}

}  // namespace Quorix::Dao
