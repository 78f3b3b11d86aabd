// The target operations on the sandbox's target database, reached as a job
// thread reaches it: the repository access object on the sandbox repository
// reads the procedure and the connection, the pool connects through the
// target's own data source, and what the operations report becomes the
// view's rows and the repository's audit rows.

#include "common/MetaConnectionSettings.h"
#include "repository/CQxlMetaCom.h"
#include "repository/structQxlConnection.h"
#include "target/SchedulerView.h"
#include "target/TargetOperations.h"
#include "tests/sandbox/SandboxSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using Quorix::SandboxTest::SandboxSession;
using Quorix::SandboxTest::UniqueName;
using Quorix::TargetAccess::SchedulerView;
using Quorix::TargetAccess::TargetOperations;
using testing::ElementsAre;

namespace {

// Runs a stored procedure and then a SELECT on a live target database through the target
// operations, and compares the traces they leave: the task's result fields, the rows the view was
// told and the audit rows in the repository. The SELECT counts what the procedure recorded, so the
// two calls must stay in this order. The job name ties the steps together, as it is the filter of
// both the count and the audit query.
constexpr int sandboxTargetConnection = 3;

// The scheduler's view, keeping each report as a row besides writing it.
class RecordingSchedulerView : public SchedulerView {
public:
    using SchedulerView::SchedulerView;
    // Keeps type, message and summary and leaves out the rest, then calls the base so that the
    // audit rows are still written.
    void ReportMessage(int32_t type, int32_t objectKey, const std::string& objectName, const std::string& category,
                       const std::string& message, const std::string& summary, int32_t jobThread) override
    {
        rows.push_back(std::to_string(type) + "|" + message + "|" + summary);
        SchedulerView::ReportMessage(type, objectKey, objectName, category, message, summary, jobThread);
    }
    std::vector<std::string> rows;
};

TEST(TargetOnSandbox, AProcedureAndASqlBlockRunOnTheTargetAndBecomeRows)
{
    SandboxSession session;
    InitialiseGlobalStatics("QxSandbox", "qxadmin", "", "QxSandbox_SQLS", "", 2, 1);
    CQxlMetaCom metaCom;
    structQxlTask current;
    // The count of 1 expected below holds only while no other run has recorded under this job
    // name.
    const std::string job = UniqueName("TARGET", 40);
    current.jobName = job;
    current.taskName = "sample_task";
    current.sequence = session.TakeSequence();
    current.jobThreadNumber = 1;
    metaCom.NameErrorRowsAfter(&current);
    RecordingSchedulerView view(metaCom, current);
    TargetOperations operations(&view);
    operations.metaCom = &metaCom;
    metaCom.SetTargetOperations(&operations);

    structQxlProcedure procedure;
    procedure.name = "qx_sample_procedure";
    // The test gives just the name; database type and connection key come from the repository, so
    // a failed read ends the test here instead of calling a half-filled procedure.
    ASSERT_TRUE(metaCom.GetProcedureInfo(procedure)) << metaCom.LastErrorText();
    EXPECT_EQ(procedure.dbType, 7);
    EXPECT_EQ(procedure.connectionKey, sandboxTargetConnection);
    // Results go into a copy, so current stays without them and can reset the task before the
    // second operation.
    structQxlTask task = current;
    EXPECT_TRUE(operations.CallProcedure(procedure, task)) << task.resultMessage;
    EXPECT_EQ(task.resultCode, 1);
    const std::string recorded = "Recorded run " + std::to_string(current.sequence) + " of " + job + "/sample_task";
    EXPECT_EQ(task.resultMessage, recorded);

    structQxlObject object;
    object.objectKey = 4;
    object.connectionKey = sandboxTargetConnection;
    object.name = "sample_block";
    task = current;
    // The one value returned is "1,1 run recorded": the part before the comma turns up as status
    // 1, the part after it as the message.
    EXPECT_TRUE(operations.ExecuteSql(
        object, "SELECT '1,' || count(*) || ' run recorded' FROM qx_sample_runs WHERE run_job = '" + job + "'", task,
        false))
        << task.resultMessage;
    EXPECT_EQ(task.resultMessage, "SQL Statement Completed\r\n1 run recorded");

    const std::string block =
        "SELECT '1,' || count(*) || ' run recorded' FROM qx_sample_runs WHERE run_job = '" + job + "'";
    EXPECT_THAT(view.rows,
                ElementsAre("2|1  " + recorded + "|Procedure Completed",
                            "2|" + block +
                                "|SQL Statement "
                                "completed.",
                            "2||Status: 1\n\rSQL Statement Completed\r\n1 run recorded"));
    EXPECT_EQ(session.Scalar("SELECT string_agg(wa_status || ':' || wa_message, '/' ORDER BY wa_row_number) FROM "
                             "qx_wrk_audit_log WHERE wa_job = '" +
                             job + "'"),
              "I:1  " + recorded + "/I:" + block + "/I:");

    // The target's server and database are the repository's record's.
    structQxlConnection connection;
    connection.connectionKey = sandboxTargetConnection;
    ASSERT_TRUE(metaCom.GetConnection(connection, false));
    std::string server, port, database, user, password;
    EXPECT_TRUE(operations.GetServerAndDatabase(connection, server, port, database, user, password));
    EXPECT_EQ(database, "qx_sandbox_target");
}

}  // namespace
