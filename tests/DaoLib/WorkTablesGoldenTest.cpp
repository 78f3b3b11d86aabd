// The SQL texts of the scheduler's work tables.

#include <gtest/gtest.h>

#include "DaoLib/Work/WrkDependencyTable.h"
#include "DaoLib/Work/WrkJobCtrlTable.h"
#include "DaoLib/Work/WrkJobDependencyTable.h"
#include "DaoLib/Work/WrkJobRunTable.h"
#include "DaoLib/Work/WrkJobThreadTable.h"
#include "DaoLib/Work/WrkLogTables.h"
#include "DaoLib/Work/WrkMonJobTable.h"
#include "DaoLib/Work/WrkTaskCtrlTable.h"
#include "DaoLib/Work/WrkTaskScrLineTable.h"
#include "TableGolden.h"

namespace Quorix::Dao::Testing {
namespace {

// Pins, character for character, the SQL that the work table classes send for each of their calls.
// A case holds a label, the database type it applies to, a call on the table object and the texts
// expected from that call, in the order they are issued. ExpectGoldenTexts takes a function that
// creates the table and the list of cases. Calls whose text differs by database, such as the
// key-returning inserts, the merge delete and the task updates that write times, get one case per
// database, while the rest mostly use kEveryDatabase. Shared column lists, value lists and merge
// fragments are joined into the expected texts, so their trailing spaces and brackets matter.
TEST(WorkTablesGolden, WrkTaskScrLineTable)
{
    // The three keys go in as bare numbers in the order job, task, sequence, so 12, 34 and 56
    // would show a swap. The negative case checks that the sign follows the equals sign directly,
    // as in wtsl_job_key = -12. The rows must be ordered by line number, since SQL promises no
    // order without it and the lines make up one script.
    ExpectGoldenTexts<IWrkTaskScrLineTable>(
        [](MetadataDaoFactory& f, const MetadataDaoFactory::StatementPtr& s) { return f.CreateWrkTaskScrLineTable(s); },
        {
            {"GetByJobKeyTaskKeyAndSequence",
             kEveryDatabase,
             [](IWrkTaskScrLineTable& t) { t.GetByJobKeyTaskKeyAndSequence(12, 34, 56); },
             {L"SELECT wtsl_line_no, wtsl_line\nFROM meta.qx_wrk_task_scr_line\nWHERE wtsl_job_key = 12\n"
              L"  AND wtsl_task_key = 34\n  AND wtsl_sequence = 56\nORDER BY wtsl_line_no"}},
            {"negative keys",
             DatabaseType::SqlServer,
             [](IWrkTaskScrLineTable& t) { t.GetByJobKeyTaskKeyAndSequence(-12, -34, -56); },
             {L"SELECT wtsl_line_no, wtsl_line\nFROM meta.qx_wrk_task_scr_line\nWHERE wtsl_job_key = -12\n"
              L"  AND wtsl_task_key = -34\n  AND wtsl_sequence = -56\nORDER BY wtsl_line_no"}},
        });
}

TEST(WorkTablesGolden, WrkJobCtrlTable)
{
    // The helper is given the row type and the table name, and the test appends ORDER BY or WHERE
    // directly. The text it returns therefore has to end in a separator, like the newline that
    // closes the selects written out by hand further down.
    const std::wstring select = SelectFrom<WrkJobCtrlTableRow>(L"qx_wrk_job_ctrl");
    // Names are compared through UPPER on both sides, so case does not matter, but blanks do: "
    // o'job " keeps its outer spaces and becomes ' o''job '. Rename writes the new name exactly as
    // given, without UPPER. A quote inside a name is doubled so that it does not end the literal
    // early.
    ExpectGoldenTexts<IWrkJobCtrlTable>(
        QX_CREATE(WrkJobCtrlTable),
        {
            {"List", kEveryDatabase, [](IWrkJobCtrlTable& t) { t.List(); }, {select + L"ORDER BY wjc_name"}},
            {"GetByName",
             kEveryDatabase,
             [](IWrkJobCtrlTable& t) { t.GetByName(L" o'job "); },
             {select + L"WHERE UPPER(wjc_name) = UPPER(' o''job ')"}},
            {"Rename",
             kEveryDatabase,
             [](IWrkJobCtrlTable& t) { t.Rename(L"a'b", L"c'd"); },
             {L"UPDATE meta.qx_wrk_job_ctrl SET     wjc_name = 'c''d' WHERE UPPER(wjc_name) = UPPER('a''b')"}},
            {"SetUserKey",
             kEveryDatabase,
             [](IWrkJobCtrlTable& t) { t.SetUserKey(L"j", -4); },
             {L"UPDATE meta.qx_wrk_job_ctrl SET     wjc_user_key = -4 WHERE UPPER(wjc_name) = UPPER('j')"}},
            {"DeleteByJobKey",
             kEveryDatabase,
             [](IWrkJobCtrlTable& t) { t.DeleteByJobKey(9); },
             {L"DELETE FROM meta.qx_wrk_job_ctrl WHERE wjc_job_key = 9"}},
        });
}

TEST(WorkTablesGolden, WrkJobRunTable)
{
    const std::wstring select = SelectFrom<WrkJobRunTableRow>(L"qx_wrk_job_run");
    // HasRunsForJobKey counts the runs instead of reading them, and the call also expects true
    // from the count it gets here. The other two are plain reads by key and by name, with a
    // negative key and a quoted name as the awkward values.
    ExpectGoldenTexts<IWrkJobRunTable>(QX_CREATE(WrkJobRunTable),
                                       {
                                           {"GetByJobKey",
                                            kEveryDatabase,
                                            [](IWrkJobRunTable& t) { t.GetByJobKey(-9); },
                                            {select + L"WHERE wjr_job_key = -9"}},
                                           {"GetByName",
                                            kEveryDatabase,
                                            [](IWrkJobRunTable& t) { t.GetByName(L"o'j"); },
                                            {select + L"WHERE UPPER(wjr_name) = UPPER('o''j')"}},
                                           {"HasRunsForJobKey",
                                            kEveryDatabase,
                                            [](IWrkJobRunTable& t) { EXPECT_TRUE(t.HasRunsForJobKey(9)); },
                                            {L"SELECT COUNT(*)\nFROM meta.qx_wrk_job_run\nWHERE wjr_job_key = 9"}},
                                       });
}

TEST(WorkTablesGolden, WrkMonJobTable)
{
    const std::wstring select = SelectFrom<WrkMonJobTableRow>(L"qx_wrk_mon_job");
    // SetJobKey finds its rows by job name and writes the key, so the arguments appear in the text
    // in the reverse of their order in the call: -9 in the SET part, O'Hara in the WHERE part.
    ExpectGoldenTexts<IWrkMonJobTable>(
        QX_CREATE(WrkMonJobTable),
        {
            {"GetByJobKey",
             kEveryDatabase,
             [](IWrkMonJobTable& t) { t.GetByJobKey(-9); },
             {select + L"WHERE wmj_job_key = -9"}},
            {"GetByJobName",
             kEveryDatabase,
             [](IWrkMonJobTable& t) { t.GetByJobName(L"O'Hara"); },
             {select + L"WHERE UPPER(wmj_job_name) = UPPER('O''Hara')"}},
            {"SetJobKey",
             kEveryDatabase,
             [](IWrkMonJobTable& t) { t.SetJobKey(L"O'Hara", -9); },
             {L"UPDATE meta.qx_wrk_mon_job SET     wmj_job_key = -9 WHERE UPPER(wmj_job_name) = UPPER('O''Hara')"}},
        });
}

// Both logs are read by the same three conditions, but their column lists differ: the error log
// adds a message type code, a severity and an action. The lists are spelled out here, so a changed
// or reordered column has to be changed in these texts too.
TEST(WorkTablesGolden, AuditAndErrorLogTables)
{
    // The sequence is compared as a number and the job and task as names without regard to case.
    // Both names carry a quote, so j'1 must come out as 'j''1' and t'1 as 't''1'.
    ExpectGoldenTexts<IWrkAuditLogTable>(
        QX_CREATE(WrkAuditLogTable),
        {{"GetBySequenceJobAndTask",
          kEveryDatabase,
          [](IWrkAuditLogTable& t) { t.GetBySequenceJobAndTask(-3, L"j'1", L"t'1"); },
          {L"SELECT wa_time_stamp, wa_sequence, wa_job, wa_task, wa_status, wa_message, wa_db_msg_code, "
           L"wa_db_msg_desc, wa_task_key, wa_job_key, wa_row_number\nFROM meta.qx_wrk_audit_log\n"
           L"WHERE wa_sequence = -3\nAND UPPER(wa_job) = UPPER('j''1')\nAND UPPER(wa_task) = UPPER('t''1')"}}});
    ExpectGoldenTexts<IWrkErrorLogTable>(
        QX_CREATE(WrkErrorLogTable),
        {{"GetBySequenceJobAndTask",
          kEveryDatabase,
          [](IWrkErrorLogTable& t) { t.GetBySequenceJobAndTask(3, L"j", L"t"); },
          {L"SELECT wd_time_stamp, wd_sequence, wd_job, wd_task, wd_status, wd_message, wd_msg_type_code, "
           L"wd_db_msg_code, wd_db_msg_desc, wd_severity, wd_action, wd_task_key, wd_job_key, wd_row_number\n"
           L"FROM meta.qx_wrk_error_log\nWHERE wd_sequence = 3\nAND UPPER(wd_job) = UPPER('j')\n"
           L"AND UPPER(wd_task) = UPPER('t')"}}});
}

TEST(WorkTablesGolden, WrkDependencyTable)
{
    // Ends in a newline because the WHERE clauses below are joined straight onto it.
    const std::wstring select =
        L"SELECT wdp_job_key, wdp_parent_task_key, wdp_child_task_key\nFROM meta.qx_wrk_dependency\n";
    // The orphan delete removes a job's links when no job control row has that key; inside the
    // subquery, wdp_job_key refers to the row being deleted. In DeleteByJobKeyAndTaskKey the
    // brackets around the OR are essential: AND binds tighter, so without them a link with child
    // task 4 would go whatever its job.
    ExpectGoldenTexts<IWrkDependencyTable>(
        QX_CREATE(WrkDependencyTable),
        {
            {"Insert",
             kEveryDatabase,
             [](IWrkDependencyTable& t) { t.Insert(1, -2, 3); },
             {L"INSERT INTO meta.qx_wrk_dependency (wdp_job_key, wdp_parent_task_key, wdp_child_task_key) "
              L"VALUES (1, -2, 3)"}},
            {"GetByJobKey",
             kEveryDatabase,
             [](IWrkDependencyTable& t) {
                 // The second argument chooses the direction and does not appear in the text. Zero
                 // sorts the child task keys ascending.
                 t.GetByJobKey(1, 0);
                 // A value of -1 sorts descending; the task control reads further down show the
                 // same for 7, so it is being nonzero that counts, not the sign.
                 t.GetByJobKey(1, -1);
             },
             {select + L"WHERE wdp_job_key = 1\nORDER BY wdp_child_task_key ASC",
              select + L"WHERE wdp_job_key = 1\nORDER BY wdp_child_task_key DESC"}},
            {"GetByParentTaskKey",
             kEveryDatabase,
             [](IWrkDependencyTable& t) { t.GetByParentTaskKey(4); },
             {select + L"WHERE wdp_parent_task_key = 4"}},
            {"GetByChildTaskKey",
             kEveryDatabase,
             [](IWrkDependencyTable& t) { t.GetByChildTaskKey(4); },
             {select + L"WHERE wdp_child_task_key = 4"}},
            {"DeleteOrphanedByJobKey",
             kEveryDatabase,
             [](IWrkDependencyTable& t) { t.DeleteOrphanedByJobKey(1); },
             {L"DELETE FROM meta.qx_wrk_dependency WHERE wdp_job_key = 1 AND NOT EXISTS (\n    SELECT 1\n"
              L"    FROM meta.qx_wrk_job_ctrl\n    WHERE wjc_job_key = wdp_job_key\n)"}},
            {"DeleteByJobKeyAndTaskKey",
             kEveryDatabase,
             [](IWrkDependencyTable& t) { t.DeleteByJobKeyAndTaskKey(1, 4); },
             {L"DELETE FROM meta.qx_wrk_dependency WHERE wdp_job_key = 1 "
              L"AND (wdp_parent_task_key = 4 OR wdp_child_task_key = 4)"}},
        });
}

// The runs whose threads are to go: 2 is compared with wjr_chkp_count and -7 with wjr_sequence.
// The text stops after the closing bracket because the alias that follows is written differently
// on Oracle.
const std::wstring kMergeSource =
    L"USING ( SELECT wjr_job_key, wjr_sequence FROM meta.qx_wrk_job_run WHERE wjr_chkp_count = 2 AND "
    L"wjr_sequence = -7) ";
// Matches on job key and sequence together, so threads of the same job that belong to another run
// are left alone. The brackets around the condition are required by Oracle and accepted by the
// others.
const std::wstring kMergeOn =
    L"ON (JobThreads.wjt_job_key = SubJobs.wjr_job_key AND JobThreads.wjt_sequence = SubJobs.wjr_sequence) ";

// A named function, since four cases make the same call and differ in the expected text alone. The
// arguments have to agree with the 2 and -7 in kMergeSource.
void DeleteSubJobThreads(IWrkJobThreadTable& t)
{
    t.DeleteSubJobThreads(2, -7);
}

TEST(WorkTablesGolden, WrkJobThreadTable)
{
    // The merge differs in two ways. Db2 has AS before the target alias where the others have
    // none, and Oracle, which does not accept AS before a table alias, leaves it out for the
    // source as well. Oracle also allows DELETE in a merge only as part of an update, so its text
    // first sets wjt_thread to null and then deletes the updated rows with a condition that is
    // true for each of them.
    ExpectGoldenTexts<IWrkJobThreadTable>(
        QX_CREATE(WrkJobThreadTable),
        {
            {"GetByJobKey",
             kEveryDatabase,
             [](IWrkJobThreadTable& t) { t.GetByJobKey(5); },
             {L"SELECT wjt_job_key, wjt_sequence, wjt_thread, wjt_sid, wjt_serial\nFROM meta.qx_wrk_job_thread\n"
              L"WHERE wjt_job_key = 5"}},
            {"DeleteSubJobThreads",
             DatabaseType::Db2,
             DeleteSubJobThreads,
             {L"MERGE INTO meta.qx_wrk_job_thread AS JobThreads " + kMergeSource + L"AS SubJobs " + kMergeOn +
              L"WHEN MATCHED THEN DELETE "}},
            {"DeleteSubJobThreads",
             DatabaseType::SqlServer,
             DeleteSubJobThreads,
             {L"MERGE INTO meta.qx_wrk_job_thread JobThreads " + kMergeSource + L"AS SubJobs " + kMergeOn +
              L"WHEN MATCHED THEN DELETE "}},
            {"DeleteSubJobThreads",
             DatabaseType::Teradata,
             DeleteSubJobThreads,
             {L"MERGE INTO meta.qx_wrk_job_thread JobThreads " + kMergeSource + L"AS SubJobs " + kMergeOn +
              L"WHEN MATCHED THEN DELETE "}},
            {"DeleteSubJobThreads",
             DatabaseType::Oracle,
             DeleteSubJobThreads,
             {L"MERGE INTO meta.qx_wrk_job_thread JobThreads " + kMergeSource + L"SubJobs " + kMergeOn +
              L"WHEN MATCHED THEN UPDATE set wjt_thread = null DELETE WHERE 1=1 "}},
        });
}

// One filled row shared by the insert and update cases. The numbers from wtc_sequence on differ
// from one another, so two swapped columns would change the text. A changed value here must be
// changed in TaskValues and TaskAssignmentsFromType too, and in the WHERE clauses if it is a key,
// the name or the object type.
WrkTaskCtrlValues SampleTask()
{
    WrkTaskCtrlValues v;
    // No insert writes this 11. SQL Server and Db2 leave the key column out, Teradata gets NULL
    // and Oracle the next sequence value. It shows up in the WHERE clause of UpdateByTaskKey.
    v.wtc_task_key = 11;
    v.wtc_job_key = 22;
    v.wtc_obj_key = 33;
    v.wtc_name = L"O'Hara";
    v.wtc_type = L"L";
    v.wtc_sequence = 1;
    // Does double duty: it is written as an ordinary column and is also half of the condition in
    // UpdateByObjectKeyAndType, where it appears as wtc_obj_type = 4 in both places.
    v.wtc_obj_type = 4;
    v.wtc_action_type = 5;
    v.wtc_order = 6;
    v.wtc_order_a = 7;
    v.wtc_order_b = 8;
    v.wtc_order_c = -9;
    v.wtc_run_status = L"W";
    // A value that is nothing but a quote. It becomes four quotes in the text: the opening one,
    // the doubled one and the closing one.
    v.wtc_audit_status = L"'";
    // The fields run from year to second, followed by the fraction in billionths of a second. This
    // time has no fraction and the next one has nine digits of it, so both forms are covered.
    v.wtc_started = {2024, 3, 5, 7, 8, 9, 0};
    v.wtc_completed = {2024, 3, 5, 7, 8, 10, 123456789};
    v.wtc_avg_elapsed = 10;
    v.wtc_avg_count = 11;
    v.wtc_task_fatal = 12;
    v.wtc_task_error = 13;
    v.wtc_task_warning = 14;
    v.wtc_task_info = 15;
    v.wtc_task_okay = 16;
    v.wtc_chkp_number = 17;
    v.wtc_abort_level = 18;
    v.wtc_action_ind = L"A";
    return v;
}

// Starts after the key columns because those differ by database, so each insert writes its own
// opening. It ends with the closing bracket and a space, ready for either OUTPUT or VALUES.
const std::wstring kTaskColumns =
    L"wtc_name, wtc_type, wtc_sequence, wtc_obj_type, wtc_action_type, wtc_order, wtc_order_a, wtc_order_b, "
    L"wtc_order_c, wtc_run_status, wtc_audit_status, wtc_started, wtc_completed, wtc_avg_elapsed, wtc_avg_count, "
    L"wtc_task_fatal, wtc_task_error, wtc_task_warning, wtc_task_info, wtc_task_okay, wtc_chkp_number, "
    L"wtc_abort_level, wtc_action_ind) ";
// The task's times in each database's own form.
std::wstring TaskValues(int32_t type)
{
    // The values stand in the order of kTaskColumns and must be kept in step with it. Just the two
    // times depend on the type; the closing bracket ends the VALUES list that the caller opened
    // together with the keys.
    return L"'O''Hara', 'L', 1, 4, 5, 6, 7, 8, -9, 'W', '''', " + Stamp(type, SampleTask().wtc_started) + L", " +
        Stamp(type, SampleTask().wtc_completed) + L", 10, 11, 12, 13, 14, 15, 16, 17, 18, 'A')";
}
// The assignments from wtc_type on, as every update writes them.
std::wstring TaskAssignmentsFromType(int32_t type)
{
    // Each assignment is preceded by four spaces, which is part of the expected text. The name and
    // job key are left to the caller, as the updates differ in whether they write them. The final
    // space separates the last assignment from the WHERE that follows.
    return L"    wtc_type = 'L',     wtc_sequence = 1,     wtc_obj_type = 4,     wtc_action_type = 5,     wtc_order = "
           L"6, "
           L"    wtc_order_a = 7,     wtc_order_b = 8,     wtc_order_c = -9,     wtc_run_status = 'W', "
           L"    wtc_audit_status = '''',     wtc_started = " +
        Stamp(type, SampleTask().wtc_started) + L",     wtc_completed = " + Stamp(type, SampleTask().wtc_completed) +
        L",     wtc_avg_elapsed = 10,     wtc_avg_count = 11, "
        L"    wtc_task_fatal = 12,     wtc_task_error = 13,     wtc_task_warning = 14,     wtc_task_info = 15, "
        L"    wtc_task_okay = 16,     wtc_chkp_number = 17,     wtc_abort_level = 18,     wtc_action_ind = 'A' ";
}

void InsertTask(IWrkTaskCtrlTable& t)
{
    // Checks the returned key along with the texts: the insert must hand back 42 from its key
    // read, not the 11 that the row carries.
    EXPECT_EQ(t.Insert(SampleTask()), 42);
}

TEST(WorkTablesGolden, WrkTaskCtrlTable)
{
    const std::wstring select = SelectFrom<WrkTaskCtrlTableRow>(L"qx_wrk_task_ctrl");
    // Ends in one space and the first assignment brings four, which gives the five spaces after
    // SET that the other update texts spell out.
    const std::wstring update = L"UPDATE meta.qx_wrk_task_ctrl SET ";
    // Teradata: the key of the job's tasks of that object and name that was
    // not there before the insert.
    const std::wstring alikeTasks = L"SELECT wtc_task_key\nFROM meta.qx_wrk_task_ctrl\nWHERE wtc_job_key = 22 AND "
                                    L"wtc_obj_key = 33 AND UPPER(wtc_name) = UPPER('O''Hara')";
    // Kept in a variable because the loop below adds the update cases. The inserts learn the new
    // key in four ways. SQL Server outputs it into a table variable within one batch. Db2 asks for
    // the session's last identity value. Oracle draws the key with nextval and reads it back with
    // currval, which works only after nextval in the same session. Teradata reads the similar rows
    // before and after the insert, the first time under a write lock, which lasts until the
    // transaction ends.
    std::vector<GoldenCase<IWrkTaskCtrlTable>> cases = {
        {"Insert",
         DatabaseType::SqlServer,
         InsertTask,
         {SqlServerKeyBatch(L"INSERT INTO meta.qx_wrk_task_ctrl (wtc_job_key, wtc_obj_key, " + kTaskColumns +
                            L"OUTPUT INSERTED.wtc_task_key INTO @QxNewKey VALUES (22, 33, " +
                            TaskValues(DatabaseType::SqlServer))}},
        {"Insert",
         DatabaseType::Db2,
         InsertTask,
         {L"INSERT INTO meta.qx_wrk_task_ctrl (wtc_job_key, wtc_obj_key, " + kTaskColumns + L"VALUES (22, 33, " +
              TaskValues(DatabaseType::Db2),
          L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
        {"Insert",
         DatabaseType::Teradata,
         [](IWrkTaskCtrlTable& t) { t.Insert(SampleTask()); },
         {L"LOCKING TABLE meta.qx_wrk_task_ctrl FOR WRITE " + alikeTasks,
          L"INSERT INTO meta.qx_wrk_task_ctrl (wtc_task_key, wtc_job_key, wtc_obj_key, " + kTaskColumns +
              L"VALUES (NULL, 22, 33, " + TaskValues(DatabaseType::Teradata),
          alikeTasks}},
        {"Insert",
         DatabaseType::Oracle,
         InsertTask,
         {L"INSERT INTO meta.qx_wrk_task_ctrl (wtc_task_key, wtc_job_key, wtc_obj_key, " + kTaskColumns +
              L"VALUES (qx_wrk_task_ctrl_seq.nextval, 22, 33, " + TaskValues(DatabaseType::Oracle),
          L"SELECT qx_wrk_task_ctrl_seq.currval FROM dual"}},
        {"reads",
         kEveryDatabase,
         [](IWrkTaskCtrlTable& t) {
             t.GetByTaskKey(-1);
             // Zero gives ascending order by wtc_order, and the 7 in the next call gives
             // descending order.
             t.GetByJobKey(2, 0);
             t.GetByJobKey(2, 7);
             t.GetByObjectKeyAndType(3, 4);
             t.GetByName(L"O'Hara");
         },
         {select + L"WHERE wtc_task_key = -1", select + L"WHERE wtc_job_key = 2\nORDER BY wtc_order ASC",
          select + L"WHERE wtc_job_key = 2\nORDER BY wtc_order DESC",
          select + L"WHERE wtc_obj_key = 3 AND wtc_obj_type = 4",
          select + L"WHERE UPPER(wtc_name) = UPPER('O''Hara')"}},
        // The current job is always the caller's job key.
        {"reads of the current job",
         kEveryDatabase,
         [](IWrkTaskCtrlTable& t) {
             // The flag changes nothing in the text: true here and false in the next call both
             // expect wtc_job_key = 2 AND wtc_order = 5.
             t.GetByJobKeyAndOrder(2, 5, true);
             t.GetByJobKeyAndOrder(2, 5, false);
             t.GetByNameJobKeyAndActionType(2, L"n", 6, true);
         },
         {select + L"WHERE wtc_job_key = 2 AND wtc_order = 5", select + L"WHERE wtc_job_key = 2 AND wtc_order = 5",
          select + L"WHERE UPPER(wtc_name) = UPPER('n')\nAND wtc_job_key = 2\nAND wtc_action_type = 6"}},
        {"deletes",
         kEveryDatabase,
         [](IWrkTaskCtrlTable& t) {
             t.DeleteByTaskKey(1);
             t.DeleteByJobKey(2);
             // Filters on the numeric wtc_obj_type, unlike DeleteByObjectNameAndType below, which
             // compares the one-letter wtc_type.
             t.DeleteByObjectKeyAndType(3, 4);
             t.DeleteByName(L"O'Hara");
             // The object's name is turned into its key by a subquery on the object table. If no
             // object has the name, the subquery yields NULL, the comparison is not true for any
             // row and nothing is deleted. The type is a single character, yet it is quoted like a
             // string, so a lone quote becomes ''''.
             t.DeleteByObjectNameAndType(L"o'obj", L'\'');
         },
         {L"DELETE FROM meta.qx_wrk_task_ctrl WHERE wtc_task_key = 1",
          L"DELETE FROM meta.qx_wrk_task_ctrl WHERE wtc_job_key = 2",
          L"DELETE FROM meta.qx_wrk_task_ctrl WHERE wtc_obj_key = 3 AND wtc_obj_type = 4",
          L"DELETE FROM meta.qx_wrk_task_ctrl WHERE UPPER(wtc_name) = UPPER('O''Hara')",
          L"DELETE FROM meta.qx_wrk_task_ctrl\nWHERE wtc_obj_key = (\n    SELECT oo_obj_key\n"
          L"    FROM meta.qx_obj_object\n    WHERE UPPER(oo_name) = UPPER('o''obj')\n)\n"
          L"AND UPPER(wtc_type) = UPPER('''')"}},
    };
    // Only the update of one task by its key writes a key; none writes the
    // object key. The times take each database's own form.
    for (int32_t type : {DatabaseType::SqlServer, DatabaseType::Db2, DatabaseType::Teradata, DatabaseType::Oracle}) {
        const std::wstring assignments = TaskAssignmentsFromType(type);
        // Here the task key picks the row, so the job key is free to be written, and the text sets
        // wtc_job_key = 22.
        cases.push_back({"UpdateByTaskKey",
                         type,
                         [](IWrkTaskCtrlTable& t) { t.UpdateByTaskKey(SampleTask()); },
                         {update + L"    wtc_job_key = 22,     wtc_name = 'O''Hara', " + assignments +
                          L"WHERE wtc_task_key = 11"}});
        // The job key is the condition and is not assigned. The task key stays out as well,
        // because several tasks of one job can match and they cannot share a key.
        cases.push_back({"UpdateByJobKey",
                         type,
                         [](IWrkTaskCtrlTable& t) { t.UpdateByJobKey(SampleTask()); },
                         {update + L"    wtc_name = 'O''Hara', " + assignments + L"WHERE wtc_job_key = 22"}});
        cases.push_back(
            {"UpdateByObjectKeyAndType",
             type,
             [](IWrkTaskCtrlTable& t) { t.UpdateByObjectKeyAndType(SampleTask()); },
             {update + L"    wtc_name = 'O''Hara', " + assignments + L"WHERE wtc_obj_key = 33 AND wtc_obj_type = 4"}});
        // The name is missing from the SET part because it is what the rows are found by. Since
        // the match ignores case, each row keeps its own spelling.
        cases.push_back({"UpdateByName",
                         type,
                         [](IWrkTaskCtrlTable& t) { t.UpdateByName(SampleTask()); },
                         {update + assignments + L"WHERE UPPER(wtc_name) = UPPER('O''Hara')"}});
    }
    // Has to come after the loop, or the update cases would not be part of the run.
    ExpectGoldenTexts<IWrkTaskCtrlTable>(QX_CREATE(WrkTaskCtrlTable), cases);
}

// Has no opening bracket, because the Teradata and Oracle inserts put wjd_sequence in front of
// these columns while SQL Server and Db2 open the list right here.
const std::wstring kDependencyColumns =
    L"wjd_parent_job_name, wjd_child_job_name, wjd_first_check_lag, wjd_wait_interval, wjd_require_parent) ";
// In the order of kDependencyColumns. The last value is Y followed by a quote, so it reads 'Y''':
// the doubled quote and then the closing one.
const std::wstring kDependencyValues = L"'O''Hara', 'c', -1, -2, 'Y''')";

void InsertDependency(IWrkJobDependencyTable& t)
{
    // The arguments must match kDependencyValues, and 42 must come back as the new wjd_sequence.
    EXPECT_EQ(t.Insert(L"O'Hara", L"c", -1, -2, L"Y'"), 42);
}

TEST(WorkTablesGolden, WrkJobDependencyTable)
{
    const std::wstring select =
        L"SELECT wjd_sequence, wjd_parent_job_name, wjd_child_job_name, wjd_first_check_lag, wjd_wait_interval, "
        L"wjd_require_parent\nFROM meta.qx_wrk_job_dependency\n";
    // Teradata: the key of the dependencies of the two jobs that was not
    // there before the insert.
    const std::wstring alikeDependencies = L"SELECT wjd_sequence FROM meta.qx_wrk_job_dependency WHERE "
                                           L"UPPER(wjd_parent_job_name) = UPPER('O''Hara') AND "
                                           L"UPPER(wjd_child_job_name) = UPPER('c')";
    // The inserts follow the same four ways as those of the task table. In the two multi-row
    // updates the 99 passed as the sequence must not appear in the text, and the column that
    // selects the rows is not assigned either: the update by parent writes the child name, the
    // update by child writes the parent name.
    ExpectGoldenTexts<IWrkJobDependencyTable>(
        QX_CREATE(WrkJobDependencyTable),
        {
            {"Insert",
             DatabaseType::SqlServer,
             InsertDependency,
             {SqlServerKeyBatch(L"INSERT INTO meta.qx_wrk_job_dependency (" + kDependencyColumns +
                                L"OUTPUT INSERTED.wjd_sequence INTO @QxNewKey VALUES (" + kDependencyValues)}},
            {"Insert",
             DatabaseType::Db2,
             InsertDependency,
             {L"INSERT INTO meta.qx_wrk_job_dependency (" + kDependencyColumns + L"VALUES (" + kDependencyValues,
              L"SELECT IDENTITY_VAL_LOCAL() FROM SYSIBM.SYSDUMMY1"}},
            {"Insert",
             DatabaseType::Teradata,
             [](IWrkJobDependencyTable& t) { t.Insert(L"O'Hara", L"c", -1, -2, L"Y'"); },
             {L"LOCKING TABLE meta.qx_wrk_job_dependency FOR WRITE " + alikeDependencies,
              L"INSERT INTO meta.qx_wrk_job_dependency (wjd_sequence, " + kDependencyColumns + L"VALUES (NULL, " +
                  kDependencyValues,
              alikeDependencies}},
            {"Insert",
             DatabaseType::Oracle,
             InsertDependency,
             {L"INSERT INTO meta.qx_wrk_job_dependency (wjd_sequence, " + kDependencyColumns +
                  L"VALUES (qx_wrk_job_dependency_seq.nextval, " + kDependencyValues,
              L"SELECT qx_wrk_job_dependency_seq.currval FROM dual"}},
            {"reads",
             kEveryDatabase,
             [](IWrkJobDependencyTable& t) {
                 t.GetByParentJobName(L"p'");
                 t.GetByChildJobName(L"c'");
             },
             {select + L"WHERE UPPER(wjd_parent_job_name) = UPPER('p''')",
              select + L"WHERE UPPER(wjd_child_job_name) = UPPER('c''')"}},
            {"RenameChildJob",
             kEveryDatabase,
             [](IWrkJobDependencyTable& t) { t.RenameChildJob(L"a'", L"b'"); },
             {L"UPDATE meta.qx_wrk_job_dependency SET     wjd_child_job_name = 'b''' "
              L"WHERE UPPER(wjd_child_job_name) = UPPER('a''')"}},
            // The key is never written by these multi-row updates.
            {"UpdateByParentJobName",
             kEveryDatabase,
             [](IWrkJobDependencyTable& t) { t.UpdateByParentJobName(L"p", 99, L"c'", -1, 2, L"N"); },
             {L"UPDATE meta.qx_wrk_job_dependency SET     wjd_child_job_name = 'c''',     wjd_first_check_lag = -1, "
              L"    wjd_wait_interval = 2,     wjd_require_parent = 'N' WHERE UPPER(wjd_parent_job_name) = "
              L"UPPER('p')"}},
            {"UpdateByChildJobName",
             kEveryDatabase,
             [](IWrkJobDependencyTable& t) { t.UpdateByChildJobName(L"c", 99, L"p'", 1, -2, L"Y"); },
             {L"UPDATE meta.qx_wrk_job_dependency SET     wjd_parent_job_name = 'p''',     wjd_first_check_lag = 1, "
              L"    wjd_wait_interval = -2,     wjd_require_parent = 'Y' WHERE UPPER(wjd_child_job_name) = "
              L"UPPER('c')"}},
            {"deletes",
             kEveryDatabase,
             [](IWrkJobDependencyTable& t) {
                 t.DeleteByParentJobName(L"p'");
                 // Deletes the child's dependencies only when the subquery finds no job control
                 // row carrying the child name of the dependency row at hand.
                 t.DeleteByChildJobNameNotInJobCtrl(L"c'");
             },
             {L"DELETE FROM meta.qx_wrk_job_dependency WHERE UPPER(wjd_parent_job_name) = UPPER('p''')",
              L"DELETE FROM meta.qx_wrk_job_dependency WHERE UPPER(wjd_child_job_name) = UPPER('c''')\n"
              L"AND NOT EXISTS (\n    SELECT 1\n    FROM meta.qx_wrk_job_ctrl\n    WHERE wjc_name = "
              L"wjd_child_job_name\n)"}},
        });
}

}  // namespace
}  // namespace Quorix::Dao::Testing
