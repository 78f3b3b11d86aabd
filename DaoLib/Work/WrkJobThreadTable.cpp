/*
 * Lists a job's thread rows and builds the MERGE that removes the threads of selected runs. The
 * shared method holds the fixed text, and the dialect classes pass in only their aliases and
 * delete clause.
 */
#include "DaoLib/Work/WrkJobThreadTable.h"

namespace Quorix::Dao {

RowSet<WrkJobThreadTableRow> WrkJobThreadTable::GetByJobKey(int32_t jobKey)
{
    return SelectRows<WrkJobThreadTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkJobThreadTableRow>() << L"\n"
                                                  << L"FROM " << Table(L"qx_wrk_job_thread\n")
                                                  << L"WHERE wjt_job_key = " << jobKey);
}

bool WrkJobThreadTable::DeleteSubJobThreadsWith(std::wstring_view targetAlias, std::wstring_view sourceAlias,
                                                std::wstring_view deleteClause, int32_t checkpointCount,
                                                int32_t sequence)
{
    // The ON clause names JobThreads and SubJobs, so the aliases passed in must spell those names.
    // Each must also end in a blank, as nothing else parts it from the next word: count 2 and
    // sequence 15 give "wjr_chkp_count = 2 AND wjr_sequence = 15) AS SubJobs ON (".
    return ExecuteReportingChange(
        Sql()
        << L"MERGE INTO " << Table(L"qx_wrk_job_thread ") << targetAlias
        << L"USING ( SELECT wjr_job_key, wjr_sequence FROM " << Table(L"qx_wrk_job_run WHERE wjr_chkp_count = ")
        << checkpointCount << L" AND wjr_sequence = " << sequence << L") " << sourceAlias
        << L"ON (JobThreads.wjt_job_key = SubJobs.wjr_job_key AND JobThreads.wjt_sequence = SubJobs.wjr_sequence) "
        << deleteClause);
}

bool WrkJobThreadTableSqlServer::DeleteSubJobThreads(int32_t checkpointCount, int32_t sequence)
{
    return DeleteSubJobThreadsWith(L"JobThreads ", L"AS SubJobs ", L"WHEN MATCHED THEN DELETE ", checkpointCount,
                                   sequence);
}

bool WrkJobThreadTableDb2::DeleteSubJobThreads(int32_t checkpointCount, int32_t sequence)
{
    return DeleteSubJobThreadsWith(L"AS JobThreads ", L"AS SubJobs ", L"WHEN MATCHED THEN DELETE ", checkpointCount,
                                   sequence);
}

// Oracle deletes only rows its MERGE updated, so the matched rows are
// updated first and then all deleted.
bool WrkJobThreadTableOracle::DeleteSubJobThreads(int32_t checkpointCount, int32_t sequence)
{
    // Oracle accepts no AS before a table alias, so both stand bare. WHERE 1=1 holds for every
    // updated row.
    return DeleteSubJobThreadsWith(L"JobThreads ", L"SubJobs ",
                                   L"WHEN MATCHED THEN UPDATE set wjt_thread = null DELETE WHERE 1=1 ", checkpointCount,
                                   sequence);
}

}  // namespace Quorix::Dao
