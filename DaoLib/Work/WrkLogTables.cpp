/*
 * Selects log rows by run sequence, job name and task name. The two methods build the same query
 * and differ in table, column prefix and row type, so a change to the shared conditions has to be
 * made twice.
 */
#include "DaoLib/Work/WrkLogTables.h"

namespace Quorix::Dao {

RowSet<WrkAuditLogTableRow> WrkAuditLogTable::GetBySequenceJobAndTask(int32_t sequence, const std::wstring& jobName,
                                                                      const std::wstring& taskName)
{
    // All three conditions must hold. With no ORDER BY, messages may arrive out of time order, and
    // a caller that shows them in sequence has to sort them.
    return SelectRows<WrkAuditLogTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkAuditLogTableRow>() << L"\n"
                                                 << L"FROM " << Table(L"qx_wrk_audit_log\n") << L"WHERE wa_sequence = "
                                                 << sequence << L"\n"
                                                 << L"AND " << UpperEquals(L"wa_job", jobName) << L"\n"
                                                 << L"AND " << UpperEquals(L"wa_task", taskName));
}

RowSet<WrkErrorLogTableRow> WrkErrorLogTable::GetBySequenceJobAndTask(int32_t sequence, const std::wstring& jobName,
                                                                      const std::wstring& taskName)
{
    // Uses the wd_ columns throughout; the wa_ names belong to the audit table.
    return SelectRows<WrkErrorLogTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkErrorLogTableRow>() << L"\n"
                                                 << L"FROM " << Table(L"qx_wrk_error_log\n") << L"WHERE wd_sequence = "
                                                 << sequence << L"\n"
                                                 << L"AND " << UpperEquals(L"wd_job", jobName) << L"\n"
                                                 << L"AND " << UpperEquals(L"wd_task", taskName));
}

}  // namespace Quorix::Dao
