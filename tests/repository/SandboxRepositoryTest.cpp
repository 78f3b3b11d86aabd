// The repository access object against the sandbox repository: the
// SQL Server texts run for real on PostgreSQL through psqlODBC.

#include "common/MetaConnectionSettings.h"
#include "common/ObjectTypes.h"
#include "repository/CQxlMetaCom.h"
#include "tests/sandbox/SandboxSession.h"

#include <gtest/gtest.h>

using Quorix::SandboxTest::SandboxSession;
using Quorix::SandboxTest::UniqueName;

namespace {
// Gives each test its own sandbox session, job name and sequence. The session inserts rows and
// reads them back directly, while the repository object under test is built in the test body, once
// the global settings are in place.
class SandboxRepositoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<SandboxSession>();
        // Database type 2 selects the SQL Server texts, which the sandbox then runs on PostgreSQL.
        InitialiseGlobalStatics("QxSandbox", "qxadmin", "", "QxSandbox_SQLS", "", 2, 1);
        // The tests pick out their log rows by this name, so rows of other jobs don't disturb the
        // counts.
        jobName = UniqueName("repo", 40);
        sequence = session->TakeSequence();
    }

    // Table and condition go into the statement as they are, so the caller must quote literals.
    // The count comes back as text and is compared with "1", not with a number.
    std::string Count(const std::string& table, const std::string& condition) const
    {
        return session->Scalar("SELECT COUNT(*) FROM " + table + " WHERE " + condition);
    }

    std::unique_ptr<SandboxSession> session;
    std::string jobName;
    int sequence = 0;
};
}  // namespace

TEST_F(SandboxRepositoryTest, AuditErrorAndTaskRowsLandThroughTheProcedures)
{
    CQxlMetaCom meta;
    // The message is 2005 characters long, with a quote near its start. The row is expected to
    // keep the first 1024 characters, with the quote intact, and to store "INFO" as the status
    // "I".
    ASSERT_TRUE(
        meta.WriteAuditRow("INFO", jobName, "load_x", sequence, "it's " + std::string(2000, 'm'), "", "", 31, 7))
        << meta.LastErrorText();
    // Several columns are joined with bars into one value, so a single scalar read checks the
    // whole row, including the order of the last two keys.
    EXPECT_EQ(session->Scalar("SELECT wa_status || '|' || wa_task || '|' || wa_sequence || '|' || length(wa_message) "
                              "|| '|' || left(wa_message, 6) || '|' || wa_task_key || '|' || wa_job_key "
                              "FROM qx_wrk_audit_log WHERE wa_job = '" +
                              jobName + "'"),
              "I|load_x|" + std::to_string(sequence) + "|1024|it's m|31|7");

    ASSERT_TRUE(
        meta.WriteErrorRow("E", jobName, "load_x", sequence, "failed", "208", "Invalid object 'x'", 31, 7, "SQL"))
        << meta.LastErrorText();
    EXPECT_EQ(session->Scalar("SELECT wd_db_msg_code || '|' || wd_db_msg_desc || '|' || wd_msg_type_code FROM "
                              "qx_wrk_error_log WHERE wd_job = '" +
                              jobName + "'"),
              "208|Invalid object 'x'|SQL");

    // The arguments after the sequence are consecutive numbers, so a value in the wrong place
    // would show. The row is found by its first value, the sequence, and the tenth must be 10.
    ASSERT_TRUE(meta.WriteTaskRow(sequence, 2, 3, 4, 5, 6, 7, 8, 9, 10)) << meta.LastErrorText();
    EXPECT_EQ(
        session->Scalar("SELECT tr_value10 FROM qx_sandbox_task_row WHERE tr_value1 = " + std::to_string(sequence)),
        "10");
}

// The rows' texts are N'' literals, as SQL Server keeps every character of
// them; each arrives as it was written, trailing blanks and all.
TEST_F(SandboxRepositoryTest, RowTextsArriveExactlyAsWritten)
{
    CQxlMetaCom meta;
    // The message joins what can get lost on the way: characters outside ASCII, given as UTF-8
    // bytes, a quote, and two blanks at the end.
    const std::string message = "\xD0\x9E\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0 it's  ";  // "Ошибка it's  "
    ASSERT_TRUE(meta.WriteAuditRow("INFO", jobName, "load_x ", sequence, message, "", " ", 31, 7))
        << meta.LastErrorText();
    // Here the message is empty and the difficult text goes into the database message description,
    // so that column is tested as well.
    ASSERT_TRUE(meta.WriteErrorRow("E", jobName, "load_x", sequence, "", "208 ", message, 31, 7, "SQL  "))
        << meta.LastErrorText();
    // The brackets and bars mark where each value ends, so a lost trailing blank changes the
    // compared text.
    EXPECT_EQ(session->Scalar("SELECT '[' || wa_task || '|' || wa_message || '|' || wa_db_msg_desc || ']' FROM "
                              "qx_wrk_audit_log WHERE wa_job = '" +
                              jobName + "'"),
              "[load_x |" + message + "| ]");
    EXPECT_EQ(session->Scalar("SELECT '[' || wd_db_msg_code || '|' || wd_db_msg_desc || '|' || wd_msg_type_code || "
                              "']' FROM qx_wrk_error_log WHERE wd_job = '" +
                              jobName + "'"),
              "[208 |" + message + "|SQL  ]");
}

TEST_F(SandboxRepositoryTest, FailedStatementsReportForTheCurrentTaskAndTargetMessagesAsTheyName)
{
    CQxlMetaCom meta;
    structQxlTask current;
    current.jobName = jobName;
    current.taskName = "load_x";
    current.sequence = sequence;
    current.taskKey = 31;
    current.jobKey = 7;
    // The current task must be named before the failing call, as the error row takes its job name
    // and task key 31 from it.
    meta.NameErrorRowsAfter(&current);

    // Job key -1 makes the read fail. The caller gets an empty name, and the reason is left in the
    // last error text, line feed included.
    EXPECT_EQ(meta.GetJobName(-1), "");
    EXPECT_EQ(meta.LastErrorText(), "Attempt to read job name has failed!\n");
    // The failure must also be logged, once, with the same message and status "E".
    EXPECT_EQ(Count("qx_wrk_error_log",
                    "wd_job = '" + jobName +
                        "' AND wd_message = 'Attempt to read job name has "
                        "failed!\n' AND wd_status = 'E' AND wd_task_key = 31"),
              "1");

    // The row is the one the line names, whatever task runs the SQL.
    std::string line = "QxWrkAudit:W|" + jobName + "|other|" + std::to_string(sequence) + "|Rows rejected: 3|||1|1";
    // The fields after the prefix are separated by bars: status W, job, task "other", sequence,
    // then the message. The two fields after it are empty.
    ASSERT_TRUE(meta.WriteLogRowFromText(line)) << meta.LastErrorText();
    // The line is passed as a changeable string and is empty once its row has been written.
    EXPECT_EQ(line, "");
    EXPECT_EQ(Count("qx_wrk_audit_log",
                    "wa_job = '" + jobName +
                        "' AND wa_status = 'W' AND wa_message = 'Rows "
                        "rejected: 3' AND wa_sequence = " +
                        std::to_string(sequence)),
              "1");
}

TEST_F(SandboxRepositoryTest, TaskInfoOfARunningTask)
{
    // The job's name is stored in the job row alone, so the task reader has to go through job key
    // 77 to find it.
    session->Execute("INSERT INTO qx_wrk_job_run (wjr_job_key, wjr_name, wjr_sequence) VALUES (77, '" + jobName +
                     "', " + std::to_string(sequence) + ")");
    session->Execute("INSERT INTO qx_wrk_task_run (wtr_task_key, wtr_job_key, wtr_sequence, wtr_obj_key, "
                     "wtr_obj_type, wtr_action_type) VALUES (31, 77, " +
                     std::to_string(sequence) + ", 44, 5, 3)");
    CQxlMetaCom meta;
    // Sequence and task key are the inputs; the fields checked below start unset and must come
    // from the two rows.
    structQxlTask task;
    task.sequence = sequence;
    task.taskKey = 31;
    ASSERT_TRUE(meta.GetTaskInfo(task)) << meta.LastErrorText();
    EXPECT_EQ(task.jobKey, 77);
    EXPECT_EQ(task.objectKey, 44);
    EXPECT_EQ(task.objectType, 5);
    EXPECT_EQ(task.actionType, 3);
    EXPECT_EQ(task.jobName, jobName);
    // The same name must be found from the job key alone, without a task.
    EXPECT_EQ(meta.GetJobName(77), jobName);
}

TEST_F(SandboxRepositoryTest, ObjectInformationByKeyAndByName)
{
    // The key is derived from the sequence so that runs differ: 123456 gives 5000 + 23456 = 28456.
    // Target and object share it, which works because they are in different tables.
    const int key = 5000 + sequence % 100000;
    const std::string name = UniqueName("fact_", 40);
    // The attribute text carries two settings: the pair of double quotes put around names, and the
    // owner "etl". Both are checked below through the full name and the owner.
    session->Execute("INSERT INTO qx_dbc_target (dt_target_key, dt_name, dt_connect_key, dt_database, dt_schema, "
                     "dt_tgt_attributes) VALUES (" +
                     std::to_string(key) +
                     ", 'dw', 1, 'dwdb', 'sales', "
                     "'TGTENCAP=\"\";TGTOWNER=etl;')");
    session->Execute("INSERT INTO qx_obj_object (oo_obj_key, oo_name, oo_type_key, oo_target_key) VALUES (" +
                     std::to_string(key) + ", '" + name + "', 5, " + std::to_string(key) + ")");
    session->Execute("INSERT INTO qx_fact_tab (ft_obj_key, ft_short_name, ft_display_name, ft_type_ind, ft_doc_2) "
                     "VALUES (" +
                     std::to_string(key) + ", 'sales', 'Sales', 'H', 'second')");
    // Two columns are inserted but just one has the artificial key mark "Y", so the key column
    // must be picked by that mark and not by mere presence.
    session->Execute("INSERT INTO qx_fact_col (fc_obj_key, fc_col_name, fc_data_type, fc_artificial_key_ind) VALUES "
                     "(" +
                     std::to_string(key) + ", 'sk_sales', 'integer', 'Y'), (" + std::to_string(key) +
                     ", 'amount', 'numeric', 'N')");

    CQxlMetaCom meta;
    structQxlObject byKey;
    byKey.objectKey = key;
    int result = -1;
    meta.GetObjectInfo(result, byKey, false, false);
    ASSERT_EQ(result, ObjectFound) << meta.LastErrorText();
    EXPECT_EQ(byKey.name, name);
    EXPECT_EQ(byKey.connectionKey, 1);
    // This test inserts no connection row, so the sandbox must already hold connection 1 with
    // database type 2.
    EXPECT_EQ(byKey.connectionDbType, 2);
    // Database and schema are wrapped in the target's quotes, while the object name is appended
    // without them.
    EXPECT_EQ(byKey.fullName, "\"dwdb\".\"sales\"." + name);
    EXPECT_EQ(byKey.keyColumnName, "sk_sales");
    EXPECT_EQ(byKey.displayName, "Sales");
    // The documents count from zero, so index 1 holds the column ft_doc_2.
    EXPECT_EQ(byKey.documents[1], "second");
    // The type indicator "H" of the fact table row turns this on.
    EXPECT_TRUE(byKey.historyIndicator);
    EXPECT_EQ(byKey.owner, "etl");

    structQxlObject byName;
    byName.name = name;
    // The lookup by name asks for the database explicitly, and the target row must supply it.
    const GetObjectOptions options {.resolveDatabase = true};
    meta.GetObject(result, byName, &options);
    ASSERT_EQ(result, ObjectFound) << meta.LastErrorText();
    EXPECT_EQ(byName.objectKey, key);
    EXPECT_EQ(byName.database, "dwdb");

    structQxlObject missing;
    missing.name = "no such object";
    meta.GetObject(result, missing, &options);
    // The result variable still holds the earlier success, so the call must overwrite it. The
    // message shows the name in upper case although it was given in lower case.
    EXPECT_EQ(result, ObjectNotFound);
    EXPECT_EQ(meta.LastErrorText(), "Referenced object (NO SUCH OBJECT) could not be found.");
}

TEST_F(SandboxRepositoryTest, ObjectTypeNamesAndStandardColumnNames)
{
    session->Execute("UPDATE qx_obj_type SET ot_description = 'Sandbox Views' WHERE ot_type_key = 18");
    CQxlMetaCom meta;
    ASSERT_TRUE(meta.RefreshObjectTypeNames()) << meta.LastErrorText();
    // The name is asked for without the repository object, so the refreshed names are kept outside
    // it and outlast this test's object. Type 5 shows that the other names are still there.
    EXPECT_EQ(GetObjectTypeName(18), "Sandbox Views");
    EXPECT_EQ(GetObjectTypeName(5), "Fact Table");

    DssColumnNames names;
    ASSERT_TRUE(meta.LoadDssColumnNames(names)) << meta.LastErrorText();
    // The column is optional, so the test stops here if it is missing instead of reading through
    // an empty value.
    ASSERT_TRUE(names.loadDate);
    EXPECT_EQ(names.loadDate->name, "dss_load_date");
}

TEST_F(SandboxRepositoryTest, FileSequenceOfASqlServerRepositoryIsTheFallback)
{
    CQxlMetaCom meta;
    int32_t value = 0;
    // The second argument is the fallback. For database type 2 the call succeeds and hands it back
    // unchanged, so sequence 812 would give 812.
    EXPECT_TRUE(meta.GetNextFileSequence(value, sequence));
    EXPECT_EQ(value, sequence);
}
