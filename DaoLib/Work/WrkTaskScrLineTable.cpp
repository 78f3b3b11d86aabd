/*
 * Reads one task's generated script lines with a single SELECT whose column list comes from the
 * row type, so the statement and the row stay in step.
 */
#include "DaoLib/Work/WrkTaskScrLineTable.h"

namespace Quorix::Dao {

RowSet<WrkTaskScrLineTableRow> WrkTaskScrLineTable::GetByJobKeyTaskKeyAndSequence(int32_t jobKey, int32_t taskKey,
                                                                                  int32_t sequence)
{
    // Without the ORDER BY the database may return the lines in any order, which would scramble
    // the script.
    return SelectRows<WrkTaskScrLineTableRow>(Sql() << L"SELECT " << SelectColumnList<WrkTaskScrLineTableRow>() << L"\n"
                                                    << L"FROM " << Table(L"qx_wrk_task_scr_line\n")
                                                    << L"WHERE wtsl_job_key = " << jobKey << L"\n"
                                                    << L"  AND wtsl_task_key = " << taskKey << L"\n"
                                                    << L"  AND wtsl_sequence = " << sequence << L"\n"
                                                    << L"ORDER BY wtsl_line_no");
}

}  // namespace Quorix::Dao
