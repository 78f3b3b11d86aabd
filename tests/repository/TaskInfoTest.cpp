/*
 * Checks how CQxlMetaCom finds one task of a run and the name of a job. The parameterised suite
 * sends both lookups in four dialects and compares the exact SQL; the other tests use one dialect
 * and look at the values, at Null columns and at failures. A structQxlTask is both input and
 * output: the caller sets sequence and taskKey, and GetTaskInfo fills in the rest from the row it
 * finds.
 */
#include "ScriptedRepository.h"

using qxtest::Null;
using testing::ElementsAre;

using TaskInfoTest = ScriptedRepositoryTest;

// The type and schema choose the repository, and the two texts are the statements expected from
// it. The schema brings its own dot, so an empty one puts the bare table name into the SQL.
struct DialectCase {
    int32_t databaseType;
    std::string schema;
    std::string taskInfoSql;
    std::string jobNameSql;
};

// The case's name, in test names and in failure reports.
void PrintTo(const DialectCase& c, std::ostream* out)
{
    *out << DialectName(c.databaseType);
}

class TaskInfoDialectTest : public ScriptedRepositoryTest, public testing::WithParamInterface<DialectCase> { };

TEST_P(TaskInfoDialectTest, ExactStatements)
{
    UseRepository(GetParam().databaseType, GetParam().schema);
    // The cells follow the select list: job key, sequence, object key, action type, job name,
    // object type. The fragments carry no schema, so they fit every dialect, and wjr_job_key
    // occurs just in the job name statement, since the task statement uses wtr_job_key.
    odbc->On("qx_wrk_task_run").Rows({{7, 812, 44, 3, "Daily", 5}});
    odbc->On("wjr_job_key").Rows({{"Daily"}});
    CQxlMetaCom meta;
    structQxlTask task;
    task.sequence = 812;
    task.taskKey = 31;
    meta.GetTaskInfo(task);
    meta.GetJobName(7);
    // Compares the whole list in order, so an extra or repeated statement fails as well.
    EXPECT_THAT(RepositoryStatements(), ElementsAre(GetParam().taskInfoSql, GetParam().jobNameSql));
}

// The test names come from PrintTo, so DialectName has to give a different, valid name for each
// case. The type 5 texts end without a semicolon.
INSTANTIATE_TEST_SUITE_P(
    Dialects, TaskInfoDialectTest,
    testing::Values(
        DialectCase {2, "dbo.",
                     "SELECT wtr_job_key, wtr_sequence, wtr_obj_key, wtr_action_type, wjr_name, wtr_obj_type FROM "
                     "dbo.qx_wrk_task_run JOIN dbo.qx_wrk_job_run ON wtr_sequence = wjr_sequence WHERE wjr_sequence = "
                     "812 AND   wtr_task_key = 31 ;",
                     "SELECT wjr_name FROM dbo.qx_wrk_job_run WHERE wjr_job_key = 7;"},
        DialectCase {3, "QXMETA.",
                     "SELECT wtr_job_key, wtr_sequence, wtr_obj_key, wtr_action_type, wjr_name, wtr_obj_type FROM "
                     "QXMETA.qx_wrk_task_run JOIN QXMETA.qx_wrk_job_run ON wtr_sequence = wjr_sequence WHERE "
                     "wjr_sequence = 812 AND   wtr_task_key = 31 ;",
                     "SELECT wjr_name FROM QXMETA.qx_wrk_job_run WHERE wjr_job_key = 7;"},
        DialectCase {4, "",
                     "SELECT wtr_job_key, wtr_sequence, wtr_obj_key, wtr_action_type, wjr_name, wtr_obj_type FROM "
                     "qx_wrk_task_run JOIN qx_wrk_job_run ON wtr_sequence = wjr_sequence WHERE wjr_sequence = 812 AND "
                     "  wtr_task_key = 31 ;",
                     "SELECT wjr_name FROM qx_wrk_job_run WHERE wjr_job_key = 7;"},
        DialectCase {5, "QX.",
                     "SELECT wtr_job_key, wtr_sequence, wtr_obj_key, wtr_action_type, wjr_name, wtr_obj_type FROM "
                     "QX.qx_wrk_task_run JOIN QX.qx_wrk_job_run ON wtr_sequence = wjr_sequence WHERE wjr_sequence = "
                     "812 AND   wtr_task_key = 31 ",
                     "SELECT wjr_name FROM QX.qx_wrk_job_run WHERE wjr_job_key = 7"}),
    testing::PrintToStringParamName());

TEST_F(TaskInfoTest, FillsTheTaskFromItsRow)
{
    odbc->On("FROM dbo.qx_wrk_task_run").Rows({{7, 812, 44, 3, "Daily", 5}});
    CQxlMetaCom meta;
    structQxlTask task;
    task.sequence = 812;
    task.taskKey = 31;
    ASSERT_TRUE(meta.GetTaskInfo(task));
    EXPECT_EQ(task.jobKey, 7);
    EXPECT_EQ(task.sequence, 812);
    EXPECT_EQ(task.objectKey, 44);
    EXPECT_EQ(task.actionType, 3);
    EXPECT_EQ(task.jobName, "Daily");
    EXPECT_EQ(task.objectType, 5);
    // Not in the select list, so the caller's value must survive the read.
    EXPECT_EQ(task.taskKey, 31);
}

TEST_F(TaskInfoTest, NullColumnsGiveZeroKeysEmptyNameAndNoObjectType)
{
    odbc->On("FROM dbo.qx_wrk_task_run").Rows({{Null, Null, Null, Null, Null, Null}});
    CQxlMetaCom meta;
    structQxlTask task;
    task.sequence = 812;
    // An old name in the structure shows that a Null column overwrites it with an empty text.
    task.jobName = "stale";
    ASSERT_TRUE(meta.GetTaskInfo(task));
    EXPECT_EQ(task.jobKey, 0);
    EXPECT_EQ(task.objectKey, 0);
    EXPECT_EQ(task.jobName, "");
    // A Null object type becomes -1, while Null keys become 0.
    EXPECT_EQ(task.objectType, -1);
}

TEST_F(TaskInfoTest, MissingTaskFailsWithAnErrorRow)
{
    // The statement succeeds with an empty result, hence the message about reading and not about
    // finding.
    odbc->On("FROM dbo.qx_wrk_task_run").Rows({});
    CQxlMetaCom meta;
    structQxlTask task;
    task.sequence = 812;
    task.taskKey = 99;
    EXPECT_FALSE(meta.GetTaskInfo(task));
    EXPECT_EQ(meta.LastErrorText(), "Attempt to read task has failed!\n");
    // The failure is also written to the repository, once, with the line feed of the message
    // inside the literal.
    ASSERT_EQ(StatementsWith("QxWrkError").size(), 1u);
    EXPECT_THAT(StatementsWith("QxWrkError")[0], testing::HasSubstr("'Attempt to read task has failed!\n'"));
}

TEST_F(TaskInfoTest, JobNameOfTheFirstRowOrEmpty)
{
    // Several rows are no error: the first one gives the name.
    odbc->On("wjr_job_key = 7").Rows({{"Nightly"}, {"Other"}});
    odbc->On("wjr_job_key = 8").Rows({{Null}});
    odbc->On("wjr_job_key = 9").Fails("42000", "broken");
    CQxlMetaCom meta;
    EXPECT_EQ(meta.GetJobName(7), "Nightly");
    EXPECT_EQ(meta.GetJobName(8), "");
    // A Null name, a failed statement and a missing row return the same empty text. The last error
    // tells the latter two apart: "find" for the statement, "read" for the missing row.
    EXPECT_EQ(meta.GetJobName(9), "");
    EXPECT_EQ(meta.LastErrorText(), "Attempt to find job name has failed!\n");
    EXPECT_EQ(meta.GetJobName(10), "");  // no row
    EXPECT_EQ(meta.LastErrorText(), "Attempt to read job name has failed!\n");
}
