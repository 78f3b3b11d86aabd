// VRN tasks (result codes 90 and 91) as the job thread hands them over: the
// three keys from the job parameters, the run on a VRN service on loopback
// and its answer as the task's status, message and flag text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "http/InvokeRequest.h"
#include "tasks/vrn/VrnServiceClientMaker.h"
#include "tasks/vrn/VrnTask.h"
#include "tests/fixtures/FakeVrnService.h"
#include "tests/tasks/hostscript/ScriptTaskHarness.h"

namespace {

using qxtest::JobReply;

// Names and values alternate between markers, and the closing marker is needed for the last value
// to be found. The object key 345 and action 2 reappear in the request body checked below.
constexpr const char* AllKeys =
    "[QXH]KVT_VRN_ConnectKey[QXH]12[QXH]KVT_VRN_ObjKey[QXH]345[QXH]KVT_VRN_Action[QXH]2[QXH]";

// A name counts only when a marker stands directly before it: the text with XKVT_VRN_Action 7 and
// KVT_VRN_Action 4 must give 4, not 7.
TEST(VrnJobParameters, KeysBetweenMarkersGiveTheirValues)
{
    EXPECT_EQ(VrnJobParameter(AllKeys, "KVT_VRN_ConnectKey"), 12);
    EXPECT_EQ(VrnJobParameter(AllKeys, "KVT_VRN_ObjKey"), 345);
    EXPECT_EQ(VrnJobParameter(AllKeys, "KVT_VRN_Action"), 2);
    // Among other parameters, and a key that is only the end of another.
    EXPECT_EQ(VrnJobParameter("[QXH]Region[QXH]North[QXH]XKVT_VRN_Action[QXH]7[QXH]KVT_VRN_Action[QXH]4[QXH]",
                              "KVT_VRN_Action"),
              4);
    // An absent key gives no value rather than 0, so a caller can tell it from a key that is
    // present.
    EXPECT_EQ(VrnJobParameter("[QXH]KVT_VRN_ObjKey[QXH]345[QXH]", "KVT_VRN_Action"), std::nullopt);
    // A value at the very end has no marker after it.
    EXPECT_EQ(VrnJobParameter("[QXH]KVT_VRN_Action[QXH]2", "KVT_VRN_Action"), std::nullopt);
}

// Fixture that runs the task through the real client maker against a loopback service, with only
// the repository scripted. The service is declared last, yet the constructor body may ask for its
// port because all members exist by then.
class VrnTaskTest : public testing::Test {
protected:
    VrnTaskTest() : odbc(qxtest::UseScriptedOdbc()), task("QxRepo", "qxuser", 2)
    {
        Quorix::VRN::InstallServiceClientMaker();
        odbc.On("ta_type = 'B'")
            .Columns({"ta_text_1"})
            .Rows({{"CP_VRN_Host[QXH]127.0.0.1[QXH]CP_VRN_Port[QXH]" + std::to_string(service.Port()) +
                    "[QXH]CP_VRN_Context[QXH]qxvrn[QXH]"}});
        // The id and secret match those given to the service member, which checks the signed
        // requests.
        odbc.On("ta_type = 'Z'").Columns({"secret_id", "secret"}).Rows({{9, "k3y"}});
        task.metaCom.SetVrnPollInterval(std::chrono::milliseconds(10));
        task.outputs.jobParameters = AllKeys;
        task.exchange.status = 1;
    }
    // The maker is process-wide state, so it is removed here to keep later tests from inheriting
    // it.
    ~VrnTaskTest() override { Quorix::VRN::SetServiceClientMaker(nullptr); }

    void Run(std::int32_t code)
    {
        // Status 5 and the message "before" appear in no expected outcome, so a matching status or
        // message must have been written by the task. The early-stop mark is cleared because tests
        // with several cases share one context.
        task.exchange.status = 5;
        task.exchange.message = "before";
        task.context.stoppedEarly = false;
        RunVrnServiceTask(task.context, code);
    }

    qxtest::ScriptedOdbcBackEnd& odbc;
    qxtest::ScriptTaskHarness task;
    qxtest::FakeVrnService service {"k3y", 9};
};

TEST_F(VrnTaskTest, ACompletedJobSucceedsWithTheRunnersMessageAndTheCodeInTheFlag)
{
    // The POST itself already answers C, so the run ends without a poll and no GET is queued.
    service.Answer("POST /qxvrn/rest/v1/task", {200, "application/json", JobReply(41, "C"), ""});
    Run(91);
    EXPECT_EQ(task.exchange.status, 1);
    EXPECT_EQ(task.exchange.message, "VRN operation completed successfully.");
    EXPECT_EQ(task.exchange.flag, "REJOIN91");
    EXPECT_FALSE(task.context.stoppedEarly);
    // The action and object come from the job parameters, 2 and 345. The result code 91 does not
    // reach the service; it shows only in the flag.
    EXPECT_EQ(service.Requests().at(0).body, R"({"actionType":2,"objectId":345,"sequenceId":99,"taskId":7})");
    EXPECT_TRUE(task.Logged("2 99/0 VRN operation completed successfully."));
}

TEST_F(VrnTaskTest, AJobThatFailsIsAConnectionFailureThatSkipsTheCommonEnd)
{
    service.Answer("POST /qxvrn/rest/v1/task", {200, "application/json", JobReply(41, "F"), ""});
    // Even on failure the flag carries the code. The runner's own message follows the prefix that
    // marks a connection failure.
    Run(90);
    EXPECT_EQ(task.exchange.status, -2);
    EXPECT_EQ(task.exchange.message, "VRN connection failure: VRN operation failed.");
    EXPECT_EQ(task.exchange.flag, "REJOIN90");
    EXPECT_TRUE(task.context.stoppedEarly);
}

// A service that sends the signed request elsewhere, or answers more than
// any reply can be, fails the task; the request goes nowhere else.
TEST_F(VrnTaskTest, ARedirectionOrAnOversizedReplyFailsTheTask)
{
    // This service would report a completed job, so a followed redirection would show up as a
    // success as well as in its list of requests.
    qxtest::FakeHttpService elsewhere {[](const qxtest::RecordedRequest&) {
        return qxtest::CannedResponse {200, "application/json", JobReply(41, "C"), ""};
    }};
    struct Case {
        qxtest::CannedResponse answer;
        std::string message;
    };
    // The second body is an empty JSON array padded with blanks. With its two brackets it is the
    // limit plus 2 bytes long, so size is the only reason to refuse it.
    const Case cases[] = {
        {{302, "", "", "Found", {{"Location", elsewhere.BaseUri().to_string() + "/qxvrn/rest/v1/task"}}},
         "VRN connection failure: invoke job: the service answered 302 Found: a redirection, which is not followed"},
        {{200, "application/json", "[" + std::string(Quorix::HttpClient::MaxReplyBodyBytes, ' ') + "]", ""},
         "VRN connection failure: invoke job: the reply's body is larger than the limit of " +
             std::to_string(Quorix::HttpClient::MaxReplyBodyBytes) + " bytes"},
    };
    // Both replies are queued up front and used in order, one per run, so the two loops must go
    // through the cases in the same sequence.
    for (const Case& c : cases)
        service.Answer("POST /qxvrn/rest/v1/task", c.answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Run(91);
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_TRUE(task.context.stoppedEarly);
    }
    // Two runs make exactly two requests: a refused reply is neither retried nor followed by a
    // poll.
    EXPECT_EQ(service.Requests().size(), 2u);
    EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(VrnTaskTest, MissingKeysAndSourceMappingsAreRefusedBeforeTheService)
{
    struct Case {
        const char* parameters;
        std::int32_t objectType;
        const char* message;
    };
    // The empty text lacks all three keys but names only the connection key, which shows that it
    // is looked for first. The last row has every key and is refused for its object type alone.
    const Case cases[] = {
        {"", 5, "VRN operation failed: Could not find connection key for VRN task."},
        {"[QXH]KVT_VRN_ConnectKey[QXH]12[QXH]KVT_VRN_Action[QXH]2[QXH]", 5,
         "VRN operation failed: Could not find object key for VRN task."},
        {"[QXH]KVT_VRN_ConnectKey[QXH]12[QXH]KVT_VRN_ObjKey[QXH]345[QXH]", 5,
         "VRN operation failed: Could not find action type for VRN task."},
        {AllKeys, 69, "VRN does not support Source Mappings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Run leaves the parameters and the object type alone, so each case sets both; otherwise
        // it would inherit those of the case before.
        task.outputs.jobParameters = c.parameters;
        task.current.objectType = c.objectType;
        Run(90);
        EXPECT_EQ(task.exchange.status, -2);
        EXPECT_EQ(task.exchange.message, c.message);
        EXPECT_TRUE(task.context.stoppedEarly);
    }
    // Checked after the loop, so it covers all four refusals at once.
    EXPECT_TRUE(service.Requests().empty());
}

}  // namespace
