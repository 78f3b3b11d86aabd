#pragma once
// The script lines the repository generated for one task of one job run
// (qx_wrk_task_scr_line). The job thread reads them, in line order, when it
// writes the task's script file; nothing here writes the table.

#include <cstdint>
#include <string>

#include "DaoLib/RowDeclaration.h"
#include "DaoLib/TableBase.h"

namespace Quorix::Dao {

#define QX_WRK_TASK_SCR_LINE_COLUMNS(COLUMN)                                                                           \
    COLUMN(Integer, wtsl_line_no)                                                                                      \
    COLUMN(Text, wtsl_line, 4000)

struct WrkTaskScrLineTableRow {
    QX_DAO_ROW(WrkTaskScrLineTableRow, QX_WRK_TASK_SCR_LINE_COLUMNS)
    // The line's text; a NULL line is the empty text.
    std::wstring GetLine() const { return Rdbms::ToWString(wtsl_line); }
};

class IWrkTaskScrLineTable {
public:
    virtual ~IWrkTaskScrLineTable() = default;
    // The lines of the task's script in this run, by ascending line number.
    virtual RowSet<WrkTaskScrLineTableRow> GetByJobKeyTaskKeyAndSequence(int32_t jobKey, int32_t taskKey,
                                                                         int32_t sequence) = 0;
};

class WrkTaskScrLineTable : public RepositoryBoundTable<IWrkTaskScrLineTable> {
public:
    using RepositoryBoundTable::RepositoryBoundTable;

    RowSet<WrkTaskScrLineTableRow> GetByJobKeyTaskKeyAndSequence(int32_t jobKey, int32_t taskKey,
                                                                 int32_t sequence) override;
};

}  // namespace Quorix::Dao
