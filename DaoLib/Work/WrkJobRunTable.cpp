/*
 * Turns each of the three lookups into one SELECT on the run table, either fetching whole rows or
 * only counting them.
 */
#include "DaoLib/Work/WrkJobRunTable.h"

namespace Quorix::Dao {

RowSet<WrkJobRunTableRow> WrkJobRunTable::GetByJobKey(int32_t jobKey)
{
    return SelectRows<WrkJobRunTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkJobRunTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_wrk_job_run\n") << L"WHERE wjr_job_key = "
                                               << jobKey);
}

RowSet<WrkJobRunTableRow> WrkJobRunTable::GetByName(const std::wstring& name)
{
    return SelectRows<WrkJobRunTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkJobRunTableRow>() << L"\n"
                                               << L"FROM " << Table(L"qx_wrk_job_run\n") << L"WHERE "
                                               << UpperEquals(L"wjr_name", name));
}

bool WrkJobRunTable::HasRunsForJobKey(int32_t jobKey)
{
    // The count comes back as an optional, so a missing number is taken as 0: a count of 3 gives
    // true, 0 or nothing gives false. No row is built.
    return SelectNumber(Sql() << L"SELECT COUNT(*)\n"
                              << L"FROM " << Table(L"qx_wrk_job_run\n") << L"WHERE wjr_job_key = " << jobKey)
               .value_or(0) > 0;
}

}  // namespace Quorix::Dao
