// The work tables' statements against the sandbox schema on the PostgreSQL
// fixture. Reads bind every column, so a column whose name or type is off
// fails here. The texts run as the Teradata variants write them; the
// inserts that read a new key back use idioms PostgreSQL lacks and are
// covered by the golden texts alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DaoLib/Work/WrkDependencyTable.h"
#include "DaoLib/Work/WrkJobCtrlTable.h"
#include "DaoLib/Work/WrkJobDependencyTable.h"
#include "DaoLib/Work/WrkJobRunTable.h"
#include "DaoLib/Work/WrkJobThreadTable.h"
#include "DaoLib/Work/WrkLogTables.h"
#include "DaoLib/Work/WrkMonJobTable.h"
#include "DaoLib/Work/WrkTaskCtrlTable.h"
#include "tests/DaoLib/RepositoryOnPostgreSql.h"

namespace Quorix::Dao::Testing {
namespace {

// Runs the work table calls against real tables and checks what they do to the rows, not how their
// SQL is worded. Each test seeds rows directly through pg, gets its table objects from factory,
// calls them and compares the returned rows or a direct query with the expected ones. The steps
// within a test build on each other: later checks rely on names, keys and types that earlier
// updates left behind, so their order matters. The seeds mix spellings and quotes to show that
// names match without regard to case.
class WorkTablesOnPostgreSql : public RepositoryOnPostgreSql {
protected:
    void SetUp() override { UseTables(); }
};

TEST_F(WorkTablesOnPostgreSql, JobControlRunsAndMonitoredJobs)
{
    // Jobs 1 and 3 differ in case alone, so a call by that name has to reach both, while job 2
    // brings the quote.
    pg.Execute(
        "INSERT INTO qx_wrk_job_ctrl (wjc_job_key, wjc_name) VALUES (1, 'Nightly'), (2, 'O''Hara'), (3, 'NIGHTLY')");
    // Job 3 gets no run, for the negative check below. The start time is left out, so it reads
    // back as null.
    pg.Execute("INSERT INTO qx_wrk_job_run (wjr_job_key, wjr_name, wjr_sequence) VALUES (1, 'Nightly', 10), "
               "(1, 'Nightly', 11), (2, 'O''Hara', 12)");
    pg.Execute("INSERT INTO qx_wrk_mon_job (wmj_job_key, wmj_job_name) VALUES (0, 'o''hara'), (0, 'O''HARA')");

    std::shared_ptr<IWrkJobCtrlTable> jobs = factory->CreateWrkJobCtrlTable(nullptr);
    EXPECT_EQ(Texts(jobs->List(), &WrkJobCtrlTableRow::wjc_name).size(), 3u);
    EXPECT_EQ(Numbers(jobs->GetByName(L"o'hara"), &WrkJobCtrlTableRow::wjc_job_key), std::vector<int32_t> {2});
    jobs->Rename(L"nightly", L"Daily's");
    // Finds the rows by the name that Rename has just given them, in another case, so it must
    // follow that call.
    jobs->SetUserKey(L"DAILY'S", -4);
    jobs->DeleteByJobKey(2);
    // No job has key 99; the delete must pass without touching a row.
    jobs->DeleteByJobKey(99);
    EXPECT_EQ(pg.Query("SELECT wjc_job_key, wjc_name, wjc_user_key FROM qx_wrk_job_ctrl ORDER BY wjc_job_key"),
              (Rows {{"1", "Daily's", "-4"}, {"3", "Daily's", "-4"}}))
        << "every job of the name, whatever its case";

    std::shared_ptr<IWrkJobRunTable> runs = factory->CreateWrkJobRunTable(nullptr);
    EXPECT_EQ(Numbers(runs->GetByJobKey(1), &WrkJobRunTableRow::wjr_sequence).size(), 2u);
    RowSet<WrkJobRunTableRow> byName = runs->GetByName(L"o'HARA");
    // An assertion that stops the test, because the next line reads the current row and needs one
    // to be there.
    ASSERT_FALSE(byName->IsEmpty());
    EXPECT_TRUE(byName->GetRow().wjr_started.IsNull());
    EXPECT_TRUE(runs->HasRunsForJobKey(1));
    EXPECT_FALSE(runs->HasRunsForJobKey(3));

    std::shared_ptr<IWrkMonJobTable> monitored = factory->CreateWrkMonJobTable(nullptr);
    // The result tells whether a row was changed. Both spellings of the name are updated here, and
    // the unknown name in the next call gives false.
    EXPECT_TRUE(monitored->SetJobKey(L"O'Hara", 2));
    EXPECT_FALSE(monitored->SetJobKey(L"nobody", 2));
    EXPECT_EQ(Numbers(monitored->GetByJobKey(2), &WrkMonJobTableRow::wmj_job_key), (std::vector<int32_t> {2, 2}));
    // The seed leaves this column out, and the rows must still be counted.
    EXPECT_EQ(Texts(monitored->GetByJobName(L"O'hara"), &WrkMonJobTableRow::wmj_last_notify_type).size(), 2u);
}

TEST_F(WorkTablesOnPostgreSql, TaskControlUpdatesLeaveKeysAlone)
{
    pg.Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key) VALUES (70, 'Load''Cust', 1)");
    // The orders run against the keys: in job 5, task 2 has order 1 and task 1 has order 2.
    // Sorting by wtc_order therefore gives 2, 1 ascending and 1, 2 descending, which sorting by
    // key would not.
    pg.Execute("INSERT INTO qx_wrk_task_ctrl (wtc_task_key, wtc_job_key, wtc_obj_key, wtc_name, wtc_type, wtc_obj_type,"
               " wtc_order) VALUES (1, 5, 70, 'Load''Cust', 'L', 3, 2), (2, 5, 71, 'Update', 'U', 3, 1),"
               " (3, 6, 70, 'LOAD''CUST', 'S', 3, 1)");
    std::shared_ptr<IWrkTaskCtrlTable> tasks = factory->CreateWrkTaskCtrlTable(nullptr);

    EXPECT_EQ(Numbers(tasks->GetByJobKey(5, 0), &WrkTaskCtrlTableRow::wtc_task_key), (std::vector<int32_t> {2, 1}));
    EXPECT_EQ(Numbers(tasks->GetByJobKey(5, -1), &WrkTaskCtrlTableRow::wtc_task_key), (std::vector<int32_t> {1, 2}));
    EXPECT_EQ(Numbers(tasks->GetByName(L"load'cust"), &WrkTaskCtrlTableRow::wtc_task_key).size(), 2u);
    EXPECT_EQ(Numbers(tasks->GetByJobKeyAndOrder(6, 1, true), &WrkTaskCtrlTableRow::wtc_task_key),
              std::vector<int32_t> {3});
    // Task 2 has this name and job, but the seed gives it no action type, so the comparison with 0
    // does not hold and nothing is returned.
    EXPECT_EQ(
        Numbers(tasks->GetByNameJobKeyAndActionType(5, L"UPDATE", 0, false), &WrkTaskCtrlTableRow::wtc_task_key).size(),
        0u);
    RowSet<WrkTaskCtrlTableRow> none = tasks->GetByTaskKey(99);
    EXPECT_TRUE(none->IsEmpty() && none->IsEnd());

    WrkTaskCtrlValues values;
    // Neither this key nor the object key 99 belongs to a seeded row, so either would show at once
    // if an update wrote it.
    values.wtc_task_key = 99;
    values.wtc_job_key = 5;
    values.wtc_obj_key = 99;
    values.wtc_name = L"Renamed";
    values.wtc_type = L"X";
    values.wtc_obj_type = 3;
    values.wtc_run_status = L"W";
    values.wtc_started = {2024, 3, 5, 7, 8, 9, 0};
    // Half a second in billionths, which must come back as 09.5.
    values.wtc_completed = {2024, 3, 5, 7, 8, 9, 500000000};
    EXPECT_TRUE(tasks->UpdateByJobKey(values)) << "both tasks of job 5, which one task key would have broken";
    EXPECT_EQ(pg.Query("SELECT wtc_task_key, wtc_job_key, wtc_obj_key, wtc_name, wtc_completed FROM qx_wrk_task_ctrl"
                       " WHERE wtc_job_key = 5 ORDER BY wtc_task_key"),
              (Rows {{"1", "5", "70", "Renamed", "2024-03-05 07:08:09.5"},
                     {"2", "5", "71", "Renamed", "2024-03-05 07:08:09.5"}}));

    // Tasks 1 and 2 are now called Renamed, so this name matches task 3 alone. Job key 8 is set as
    // well, to show that the update by name does not write it.
    values.wtc_name = L"load'cust";
    values.wtc_type = L"Y";
    values.wtc_job_key = 8;
    EXPECT_TRUE(tasks->UpdateByName(values));
    values.wtc_obj_key = 70;
    values.wtc_type = L"Z";
    // Matches tasks 1 and 3, which share object 70 and type 3. It also writes the name, so task 1
    // is called load'cust from here on, and the delete by name below depends on that.
    EXPECT_TRUE(tasks->UpdateByObjectKeyAndType(values));
    values.wtc_task_key = 3;
    values.wtc_type = L"S";
    // Task 3 alone gets type S and moves to job 8; task 1 keeps the Z from the step before.
    EXPECT_TRUE(tasks->UpdateByTaskKey(values));
    EXPECT_EQ(pg.Query("SELECT wtc_task_key, wtc_job_key, wtc_obj_key, wtc_type, wtc_obj_type FROM qx_wrk_task_ctrl"
                       " ORDER BY wtc_task_key"),
              (Rows {{"1", "5", "70", "Z", "3"}, {"2", "5", "71", "X", "3"}, {"3", "8", "70", "S", "3"}}))
        << "only the update of one task by its key moves it to another job";
    values.wtc_name = L"nobody";
    EXPECT_FALSE(tasks->UpdateByName(values));

    // Object 70 is found by name and the lower-case s matches S. Task 1 belongs to the same object
    // but has type Z, so only task 3 goes.
    tasks->DeleteByObjectNameAndType(L"LOAD'CUST", L's');
    EXPECT_EQ(pg.Query("SELECT wtc_task_key FROM qx_wrk_task_ctrl ORDER BY wtc_task_key"), (Rows {{"1"}, {"2"}}));
    EXPECT_TRUE(tasks->DeleteByObjectKeyAndType(71, 3));
    EXPECT_TRUE(tasks->DeleteByName(L"LOAD'cust"));
    // Task 2 went by its object key and task 1 by its name, so job 5 has no tasks left and the
    // delete reports false.
    EXPECT_FALSE(tasks->DeleteByJobKey(5)) << "nothing left";
    EXPECT_FALSE(tasks->DeleteByTaskKey(1));
}

TEST_F(WorkTablesOnPostgreSql, JobDependencies)
{
    // Lets the next statement seed a job without a name. With such a row present, a NOT IN test
    // would be true for no name at all, while NOT EXISTS still works.
    pg.Execute("ALTER TABLE qx_wrk_job_ctrl ALTER COLUMN wjc_name DROP NOT NULL");
    pg.Execute("INSERT INTO qx_wrk_job_ctrl (wjc_job_key, wjc_name) VALUES (1, 'Child'), (2, NULL)");
    pg.Execute("INSERT INTO qx_wrk_job_dependency (wjd_sequence, wjd_parent_job_name, wjd_child_job_name) VALUES"
               " (1, 'O''Hara', 'Child'), (2, 'o''hara', 'Gone'), (3, 'Other', 'gone')");
    std::shared_ptr<IWrkJobDependencyTable> dependencies = factory->CreateWrkJobDependencyTable(nullptr);

    EXPECT_EQ(Numbers(dependencies->GetByParentJobName(L"O'HARA"), &WrkJobDependencyTableRow::wjd_sequence).size(), 2u);
    // The 7 is passed as the sequence and must not be stored, as two rows match and each has its
    // own. Row 2 changes its child from Gone to Child.
    EXPECT_TRUE(dependencies->UpdateByParentJobName(L"o'Hara", 7, L"Child", -1, 5, L"Y"));
    EXPECT_FALSE(dependencies->UpdateByChildJobName(L"nobody", 7, L"p", 1, 1, L"N"));
    EXPECT_EQ(pg.Query("SELECT wjd_sequence, wjd_child_job_name, wjd_first_check_lag, wjd_require_parent"
                       " FROM qx_wrk_job_dependency ORDER BY wjd_sequence"),
              (Rows {{"1", "Child", "-1", "Y"}, {"2", "Child", "-1", "Y"}, {"3", "gone", "NULL", "NULL"}}))
        << "both rows rewritten, each keeping its key";

    // Reaches row 3 alone, because row 2 no longer has the child name Gone.
    dependencies->RenameChildJob(L"GONE", L"Lost");
    EXPECT_FALSE(dependencies->DeleteByChildJobNameNotInJobCtrl(L"child")) << "a job control row carries the name";
    EXPECT_TRUE(dependencies->DeleteByChildJobNameNotInJobCtrl(L"LOST"))
        << "a NULL job name elsewhere keeps nothing alive";
    EXPECT_TRUE(dependencies->DeleteByParentJobName(L"O'HARA"));
    EXPECT_EQ(pg.Query("SELECT wjd_sequence FROM qx_wrk_job_dependency"), Rows {});
}

TEST_F(WorkTablesOnPostgreSql, TaskDependenciesThreadsAndLogs)
{
    pg.Execute("INSERT INTO qx_wrk_job_ctrl (wjc_job_key, wjc_name) VALUES (1, 'Kept')");
    std::shared_ptr<IWrkDependencyTable> links = factory->CreateWrkDependencyTable(nullptr);
    EXPECT_TRUE(links->Insert(1, 10, 11));
    EXPECT_TRUE(links->Insert(1, 11, 12));
    EXPECT_TRUE(links->Insert(2, 10, 11));
    EXPECT_TRUE(links->Insert(2, 12, 13));
    // A nonzero second argument sorts descending, so child 12 comes before 11.
    EXPECT_EQ(Numbers(links->GetByJobKey(1, 1), &WrkDependencyTableRow::wdp_child_task_key),
              (std::vector<int32_t> {12, 11}));
    EXPECT_EQ(Numbers(links->GetByParentTaskKey(10), &WrkDependencyTableRow::wdp_job_key).size(), 2u);
    EXPECT_EQ(Numbers(links->GetByChildTaskKey(12), &WrkDependencyTableRow::wdp_job_key), std::vector<int32_t> {1});
    // Must leave job 1 alone, since it has a job control row.
    links->DeleteOrphanedByJobKey(1);
    // Task 11 is the child in one link and the parent in the other, so both links of job 1 go.
    links->DeleteByJobKeyAndTaskKey(1, 11);
    links->DeleteOrphanedByJobKey(2);
    EXPECT_EQ(pg.Query("SELECT wdp_job_key FROM qx_wrk_dependency"), Rows {})
        << "job 1's links of task 11 went, and all of job 2, which has no job control row";

    pg.Execute("INSERT INTO qx_wrk_job_run (wjr_job_key, wjr_name, wjr_sequence, wjr_chkp_count) VALUES"
               " (1, 'Kept', 20, 3), (1, 'Kept', 21, 4)");
    // Without a column list the values go by the table's column order; the first three are job
    // key, sequence and thread.
    pg.Execute("INSERT INTO qx_wrk_job_thread VALUES (1, 20, 1, 0, 0), (1, 20, 2, 0, 0), (1, 21, 1, 0, 0)");
    std::shared_ptr<IWrkJobThreadTable> threads = factory->CreateWrkJobThreadTable(nullptr);
    EXPECT_EQ(Numbers(threads->GetByJobKey(1), &WrkJobThreadTableRow::wjt_thread).size(), 3u);
    // Run 20 has the count 3, so its two threads are deleted. Run 21 belongs to the same job but
    // differs in count and sequence, and keeps its thread.
    EXPECT_TRUE(threads->DeleteSubJobThreads(3, 20));
    EXPECT_EQ(pg.Query("SELECT wjt_sequence FROM qx_wrk_job_thread"), Rows {{"21"}});

    // One row of the three fits: the second has another task and the third another sequence.
    pg.Execute("INSERT INTO qx_wrk_audit_log (wa_sequence, wa_job, wa_task, wa_message) VALUES"
               " (20, 'Kept', 'O''Load', 'a'), (20, 'Kept', 'Other', 'b'), (21, 'Kept', 'O''Load', 'c')");
    pg.Execute("INSERT INTO qx_wrk_error_log (wd_sequence, wd_job, wd_task, wd_action) VALUES"
               " (20, 'KEPT', 'o''load', 'retry')");
    EXPECT_EQ(Texts(factory->CreateWrkAuditLogTable(nullptr)->GetBySequenceJobAndTask(20, L"kept", L"o'LOAD"),
                    &WrkAuditLogTableRow::wa_message),
              std::vector<std::wstring> {L"a"});
    RowSet<WrkErrorLogTableRow> errors =
        factory->CreateWrkErrorLogTable(nullptr)->GetBySequenceJobAndTask(20, L"Kept", L"O'Load");
    // Guards the two reads of the current row below. The seed gives no task key, so that column
    // must come back as null.
    ASSERT_FALSE(errors->IsEmpty());
    EXPECT_EQ(Rdbms::ToWString(errors->GetRow().wd_action), L"retry");
    EXPECT_TRUE(errors->GetRow().wd_task_key.IsNull());
}

}  // namespace
}  // namespace Quorix::Dao::Testing
