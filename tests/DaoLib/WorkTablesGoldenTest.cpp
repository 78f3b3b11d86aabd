// The SQL texts of the scheduler's work tables.

#include <gtest/gtest.h>

#include "DaoLib/Work/WrkTaskScrLineTable.h"
#include "TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

TEST(WorkTablesGolden, WrkTaskScrLineTable) {
  ExpectGoldenTexts<IWrkTaskScrLineTable>(
      [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) { return f.CreateWrkTaskScrLineTable(s); },
      {
          {"GetByJobKeyTaskKeyAndSequence", kEveryDatabase,
           [](IWrkTaskScrLineTable& t) { t.GetByJobKeyTaskKeyAndSequence(12, 34, 56); },
           {L"SELECT wtsl_line_no, wtsl_line\nFROM meta.qx_wrk_task_scr_line\nWHERE wtsl_job_key = 12\n"
            L"  AND wtsl_task_key = 34\n  AND wtsl_sequence = 56\nORDER BY wtsl_line_no"}},
          {"negative keys", kSqlServer,
           [](IWrkTaskScrLineTable& t) { t.GetByJobKeyTaskKeyAndSequence(-12, -34, -56); },
           {L"SELECT wtsl_line_no, wtsl_line\nFROM meta.qx_wrk_task_scr_line\nWHERE wtsl_job_key = -12\n"
            L"  AND wtsl_task_key = -34\n  AND wtsl_sequence = -56\nORDER BY wtsl_line_no"}},
      });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
