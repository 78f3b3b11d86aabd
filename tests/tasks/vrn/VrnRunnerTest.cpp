/*
 * Runs the repository reader's VRN calls against a fake HTTP service on loopback and checks both
 * the requests sent and the results handed back. The fixture scripts the connection's parameters
 * and secret as repository rows, so the reader finds the service through its ordinary queries.
 * Each test then queues replies per request line and calls the reader. A job is started with a
 * POST and, while its reply says it is unfinished, polled with GETs. The client maker is installed
 * for the whole process, so set-up and tear-down must stay paired.
 */
#include "tasks/vrn/VrnServiceClientMaker.h"
#include "tests/fixtures/FakeVrnService.h"
#include "tests/fixtures/WaitFor.h"
#include "tests/repository/ScriptedReaderTest.h"

using qxtest::CannedResponse;
using qxtest::JobReply;
using testing::ElementsAre;
using testing::StartsWith;

namespace {
class VrnRunner : public ScriptedReaderTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below go through the inherited odbc and
        // meta.
        ScriptedReaderTest::SetUp();
        Quorix::VRN::InstallServiceClientMaker();
        // The text alternates names and values between [QXH] markers. It is built here because the
        // port is known only once the service member exists.
        odbc->On("ta_type = 'B'")
            .Columns({"ta_text_1"})
            .Rows({{"CP_VRN_Host[QXH]127.0.0.1[QXH]CP_VRN_Port[QXH]" + std::to_string(service.Port()) +
                    "[QXH]CP_VRN_Context[QXH]qxvrn[QXH]"}});
        // Key id and secret must be the pair the service member is constructed with, or its check
        // of the requests would not agree with the reader's signing.
        odbc->On("ta_type = 'Z'").Columns({"secret_id", "secret"}).Rows({{9, "k3y"}});
        meta->SetVrnPollInterval(PollInterval);
    }
    void TearDown() override { Quorix::VRN::SetServiceClientMaker(nullptr); }

    // Short, so that tests which poll do not wait long between requests.
    static constexpr std::chrono::milliseconds PollInterval {10};
    static CannedResponse Json(const std::string& body) { return {200, "application/json", body, ""}; }

    qxtest::FakeVrnService service {"k3y", 9};
};
}  // namespace

TEST_F(VrnRunner, ATaskJobIsInvokedAndPolledUntilItCompletes)
{
    service.Answer("POST /qxvrn/rest/v1/task", Json(JobReply(41, "P")));
    // Two replies to the same GET are handed out in the order they were queued: the first poll
    // sees R and goes on, the second sees C and ends the run.
    service.Answer("GET /qxvrn/rest/v1/task/41", Json(JobReply(41, "R")));
    service.Answer("GET /qxvrn/rest/v1/task/41", Json(JobReply(41, "C")));
    std::string status, letter, message;
    EXPECT_TRUE(meta->RunVrnTask(5, 7, 90, 3, 11, status, letter, message)) << message;
    EXPECT_EQ(status + "/" + letter + "/" + message, "C/C/VRN operation completed successfully.");
    EXPECT_THAT(service.RequestLines(),
                ElementsAre("POST /qxvrn/rest/v1/task", "GET /qxvrn/rest/v1/task/41", "GET /qxvrn/rest/v1/task/41"));
    // Shows where the arguments of RunVrnTask(5, 7, 90, 3, 11) go: 7 is the object, 90 the action,
    // 3 the sequence and 11 the task. The leading 5 is not part of the body.
    EXPECT_EQ(service.Requests()[0].body, R"({"actionType":90,"objectId":7,"sequenceId":3,"taskId":11})");
    EXPECT_EQ(service.Unauthorized(), 0);
}

TEST_F(VrnRunner, AJobThatNeverEndsHitsTheDeadline)
{
    service.Answer("POST /qxvrn/rest/v1/task", Json(JobReply(41, "R")));
    // Queued once, this reply has to serve however many polls fit before the deadline.
    service.Answer("GET /qxvrn/rest/v1/task/41", Json(JobReply(41, "R")));
    // Long enough for a poll even when requests are slow (a sanitizer
    // build on a busy machine).
    const std::chrono::milliseconds deadline(2000);
    meta->SetVrnJobDeadline(deadline);
    std::vector<std::string> lines;
    std::string error;
    // A steady clock, so a change of the system time cannot upset the bounds below. The lower one
    // is 2000 - 10 = 1990 ms, as the runner may give up one interval early.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(meta->RunVrnAction(5, 7, error, lines, 1));
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(error, "VRN job 41 did not finish within 2 seconds.");
    // Polled until another poll would pass the deadline, and no longer.
    EXPECT_GE(took, deadline - PollInterval);
    EXPECT_LT(took, qxtest::Patience());
    EXPECT_GE(service.Requests().size(), 2u) << "invoked and polled";
}

TEST_F(VrnRunner, ServiceErrorsAndRepliesReachTheCaller)
{
    service.Answer("POST /qxvrn/rest/v1/task",
                   Json(JobReply(41, "E", {{"2024-05-01 12:00:00", "Table exists\nNothing done", "E"}})));
    std::vector<std::string> lines;
    std::string error;
    // The error keeps the reply's text whole, line break included, while the log lines are split
    // at the break and each repeats the time and the letter.
    EXPECT_FALSE(meta->RunVrnAction(5, 7, error, lines, 2));
    EXPECT_EQ(error, "Table exists\nNothing done");
    EXPECT_THAT(lines, ElementsAre("2024-05-01 12:00:00: [E] Table exists", "2024-05-01 12:00:00: [E] Nothing done"));

    service.Answer("GET /qxvrn/rest/v1/object/7/ddl/CREATE?tokens=false&columnsOnly=true",
                   Json(R"j(["CREATE TABLE t (a int)"])j"));
    std::vector<std::string> statements;
    // The arguments false and true must arrive as tokens=false and columnsOnly=true in the query
    // scripted above.
    EXPECT_TRUE(meta->GetVrnCreateDdl(5, 7, false, true, error, statements)) << error;
    EXPECT_THAT(statements, ElementsAre("CREATE TABLE t (a int)"));

    // No reply is queued for the drop DDL, so the service's refusal comes back behind the name of
    // the failed step. The statements of the earlier call must survive the failure.
    EXPECT_FALSE(meta->GetVrnDropDdl(5, 7, error, statements));
    EXPECT_EQ(error, "get drop DDL: No such resource");
    EXPECT_THAT(statements, ElementsAre("CREATE TABLE t (a int)"));

    // A service that answers a redirection hands over no DDL.
    service.Answer("GET /qxvrn/rest/v1/object/7/ddl/TRUNCATE",
                   {302, "application/json", R"(["DROP TABLE t"])", "Found"});
    // The redirection's body is a well-formed list of statements, so only its status can keep it
    // from the caller.
    EXPECT_FALSE(meta->GetVrnTruncateDdl(5, 7, error, statements));
    EXPECT_THAT(error, StartsWith("get truncate DDL: "));
    EXPECT_THAT(statements, ElementsAre("CREATE TABLE t (a int)"));
}
