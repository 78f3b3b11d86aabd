#include "tests/fixtures/WaitFor.h"
#include "tests/repository/ScriptedReaderTest.h"

#include <deque>
#include <memory>
#include <optional>

using Quorix::VRN::CallError;
using Quorix::VRN::DDLResponse;
using Quorix::VRN::Response;
using Quorix::VRN::ServiceAddress;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// What the fake service saw and will answer.
struct FakeVrn {
    std::vector<ServiceAddress> addresses;
    std::vector<std::pair<int32_t, std::string>> secrets;
    std::vector<std::string> calls;
    DDLResponse ddl;
    std::deque<Response> jobReplies;
    std::string failure;
};

class FakeClient : public Quorix::VRN::IServiceClient {
public:
    explicit FakeClient(FakeVrn& vrn) : vrn_(vrn) { }
    void SetSharedSecret(int32_t id, const std::string& secret) override { vrn_.secrets.emplace_back(id, secret); }
    DDLResponse GetCommentDdl(int32_t objectId) override { return Ddl("comment " + std::to_string(objectId)); }
    DDLResponse GetCreateDdl(int32_t objectId, bool tokens, bool columnsOnly) override
    {
        return Ddl("create " + std::to_string(objectId) + (tokens ? " tokens" : "") + (columnsOnly ? " columns" : ""));
    }
    DDLResponse GetDropDdl(int32_t objectId) override { return Ddl("drop " + std::to_string(objectId)); }
    DDLResponse GetTruncateDdl(int32_t objectId) override { return Ddl("truncate " + std::to_string(objectId)); }
    Response InvokeJob(int32_t objectId, int32_t actionType, int32_t sequenceId, int32_t taskId) override
    {
        return Job("invoke " + std::to_string(objectId) + " " + std::to_string(actionType) + " " +
                   std::to_string(sequenceId) + " " + std::to_string(taskId));
    }
    Response GetJobStatus(int64_t runId) override { return Job("status " + std::to_string(runId)); }

private:
    void Call(const std::string& call)
    {
        vrn_.calls.push_back(call);
        if (!vrn_.failure.empty())
            throw CallError(vrn_.failure);
    }
    DDLResponse Ddl(const std::string& call)
    {
        Call(call);
        return vrn_.ddl;
    }
    Response Job(const std::string& call)
    {
        Call(call);
        Response reply = vrn_.jobReplies.front();
        if (vrn_.jobReplies.size() > 1)
            vrn_.jobReplies.pop_front();
        return reply;
    }
    FakeVrn& vrn_;
};

Response Job(int64_t runId, const std::string& status, std::vector<Quorix::VRN::VrnJobMessage> messages = {})
{
    Response reply;
    reply.runId = runId;
    reply.taskStatus = status;
    reply.messages = std::move(messages);
    return reply;
}

class VrnCalls : public ScriptedReaderTest {
protected:
    void SetUp() override
    {
        ScriptedReaderTest::SetUp();
        Quorix::VRN::SetServiceClientMaker([this](const ServiceAddress& address) {
            vrn.addresses.push_back(address);
            return std::make_unique<FakeClient>(vrn);
        });
        Script("CP_VRN_Host[QXH]node1[QXH]");
        meta->SetVrnPollInterval(std::chrono::milliseconds(1));
    }
    void TearDown() override { Quorix::VRN::SetServiceClientMaker(nullptr); }

    // The connection's attribute text (no row when none) and the stored
    // secrets, the newest last.
    void Script(const std::optional<std::string>& attributes, bool secrets = true)
    {
        odbc->Reset();
        if (attributes)
            odbc->On("ta_type = 'B'").Columns({"ta_text_1"}).Rows({{*attributes}});
        if (secrets)
            odbc->On("ta_type = 'Z'").Columns({"secret_id", "secret"}).Rows({{3, "old"}, {4, "s3cret"}});
    }

    FakeVrn vrn;
};

}  // namespace

TEST_F(VrnCalls, TheClientComesFromTheConnectionsAttributesAndTheNewestSecret)
{
    struct Case {
        std::string attributes;
        ServiceAddress address;
    };
    const Case cases[] = {
        {"CP_VRN_Host[QXH]node1[QXH]", {"node1", 8080, "vrn"}},
        {"CP_VRN_Host[QXH]node1[QXH]CP_VRN_Port[QXH]9090[QXH]CP_VRN_Context[QXH]ctx[QXH]", {"node1", 9090, "ctx"}},
        {"CP_VRN_Host[QXH]node1[QXH]CP_VRN_Port[QXH]abc[QXH]CP_VRN_Context[QXH][QXH]", {"node1", 0, "vrn"}},
    };
    for (const auto& c : cases) {
        Script(c.attributes);
        std::string error;
        std::vector<std::string> statements;
        EXPECT_TRUE(meta->GetVrnDropDdl(5, 7, error, statements)) << error;
        ASSERT_EQ(vrn.addresses.size(), 1u);
        EXPECT_EQ(vrn.addresses[0].host, c.address.host);
        EXPECT_EQ(vrn.addresses[0].port, c.address.port) << c.attributes;
        EXPECT_EQ(vrn.addresses[0].context, c.address.context);
        EXPECT_THAT(vrn.secrets, ElementsAre(std::pair<int32_t, std::string>(4, "s3cret")));
        vrn = FakeVrn {};
    }
}

TEST_F(VrnCalls, NoClientWithoutHostReadableAttributesOrSecret)
{
    struct Case {
        std::optional<std::string> attributes;
        bool secret;
        std::string error;
    };
    const std::string notConfigured = "VRN not configured: the connection's Hadoop attributes give no CP_VRN_Host";
    const Case cases[] = {
        {std::nullopt, true, notConfigured},
        {"CP_VRN_Port[QXH]9090[QXH]", true, notConfigured},
        {"CP_VRN_Host[QXH][QXH]", true, notConfigured},
        {"CP_VRN_Host[QXH]node1", true,
         "Malformed Hadoop connection attributes; missing terminator following CP_VRN_Host'"},
        {"CP_VRN_Host[QXH]node1[QXH]tail", true, "Malformed Hadoop connection attributes"},
        {"CP_VRN_Host[QXH]node1[QXH]", false, "No shared secret found"},
    };
    for (const auto& c : cases) {
        Script(c.attributes, c.secret);
        std::string error;
        std::vector<std::string> statements {"kept"};
        EXPECT_FALSE(meta->GetVrnCommentDdl(5, 7, error, statements));
        EXPECT_EQ(error, c.error);
        EXPECT_THAT(statements, ElementsAre("kept"));
        EXPECT_THAT(vrn.calls, IsEmpty());
    }
}

TEST_F(VrnCalls, DdlRequestsReplaceTheListOnlyOnSuccess)
{
    vrn.ddl.statements = {"s1", "s2"};
    std::string error;
    std::vector<std::string> statements {"old"};
    EXPECT_TRUE(meta->GetVrnCommentDdl(5, 7, error, statements));
    EXPECT_TRUE(meta->GetVrnCreateDdl(5, 8, true, false, error, statements));
    EXPECT_TRUE(meta->GetVrnDropDdl(5, 9, error, statements));
    EXPECT_TRUE(meta->GetVrnTruncateDdl(5, 10, error, statements));
    EXPECT_THAT(statements, ElementsAre("s1", "s2"));
    EXPECT_THAT(vrn.calls, ElementsAre("comment 7", "create 8 tokens", "drop 9", "truncate 10"));

    vrn.failure = "get drop DDL: connection refused";
    EXPECT_FALSE(meta->GetVrnDropDdl(5, 9, error, statements));
    EXPECT_EQ(error, "get drop DDL: connection refused");
    EXPECT_THAT(statements, ElementsAre("s1", "s2"));
}

TEST_F(VrnCalls, TaskRunsPollUntilTheJobLeavesPendingAndRunning)
{
    std::string status, letter, message;
    vrn.jobReplies = {Job(41, "C")};
    EXPECT_TRUE(meta->RunVrnTask(5, 7, 90, 3, 11, status, letter, message));
    EXPECT_THAT(vrn.calls, ElementsAre("invoke 7 90 3 11"));
    EXPECT_EQ(status, "C");
    EXPECT_EQ(letter, "C");
    EXPECT_EQ(message, "VRN operation completed successfully.");

    vrn = FakeVrn {};
    vrn.jobReplies = {Job(41, "P"), Job(41, "Pending"), Job(42, "R"), Job(43, "F")};
    EXPECT_FALSE(meta->RunVrnTask(5, 7, 90, 3, 11, status, letter, message));
    EXPECT_THAT(vrn.calls, ElementsAre("invoke 7 90 3 11", "status 41", "status 41", "status 42"));
    EXPECT_EQ(status, "E");
    EXPECT_EQ(letter, "E");
    EXPECT_EQ(message, "VRN operation failed.");

    vrn.failure = "invoke job: Not Found";
    EXPECT_FALSE(meta->RunVrnTask(5, 7, 90, 3, 11, status, letter, message));
    EXPECT_EQ(message, "invoke job: Not Found");
    EXPECT_EQ(status + letter, "EE");
}

TEST_F(VrnCalls, AJobThatNeverEndsFailsAtTheDeadline)
{
    vrn.jobReplies = {Job(41, "R")};
    const std::chrono::milliseconds interval(5), deadline(300);
    meta->SetVrnPollInterval(interval);
    meta->SetVrnJobDeadline(deadline);
    std::string status, letter, message;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(meta->RunVrnTask(5, 7, 91, 3, 11, status, letter, message));
    const auto took = std::chrono::steady_clock::now() - started;
    // It gives up only when another poll would pass the deadline, and then
    // at once.
    EXPECT_GE(took, deadline - interval);
    EXPECT_LT(took, qxtest::Patience());
    EXPECT_EQ(message, "VRN job 41 did not finish within 0 seconds.");
    EXPECT_EQ(status + letter, "EE");
    EXPECT_GE(vrn.calls.size(), 2u) << "invoked and polled";
}

TEST_F(VrnCalls, ActionsTurnTheJobsMessagesIntoLines)
{
    vrn.jobReplies = {Job(41, "P"),
                      Job(41, "F", {{"2024-01-01 10:00", "started", "I"}, {"2024-01-01 10:01", "bad\nworse", "E"}})};
    std::string error;
    std::vector<std::string> lines {"earlier"};
    EXPECT_FALSE(meta->RunVrnAction(5, 7, error, lines, 2));
    EXPECT_THAT(vrn.calls, ElementsAre("invoke 7 2 0 0", "status 41"));
    EXPECT_EQ(error, "bad\nworse");
    EXPECT_THAT(lines,
                ElementsAre("earlier", "2024-01-01 10:00: [I] started", "2024-01-01 10:01: [E] bad",
                            "2024-01-01 10:01: [E] worse"));

    vrn = FakeVrn {};
    vrn.jobReplies = {Job(41, "C", {{"t", "a\n\nb\n", "I"}, {"t", "", "I"}})};
    lines.clear();
    error.clear();
    EXPECT_TRUE(meta->RunVrnAction(5, 7, error, lines, 22));
    EXPECT_THAT(lines, ElementsAre("t: [I] a", "t: [I] ", "t: [I] b"));
    EXPECT_EQ(error, "");
}
