#include "http/VrnServiceClient.h"
#include "common/TextConversion.h"
#include "tests/fixtures/FakeVrnService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Quorix;
using HttpClient::LocalException;
using HttpClient::RemoteException;
using qxtest::CannedResponse;
using qxtest::FakeVrnService;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

namespace {

class VrnServiceClient : public testing::Test {
protected:
    FakeVrnService service {"s3cret", 4};

    VRN::ServiceClient Client(const std::string& context = "vrn", const std::string& secret = "s3cret")
    {
        VRN::ServiceClient client({"127.0.0.1", service.Port(), context});
        client.SetSharedSecret(HttpClient::SharedSecret(secret, 4));
        return client;
    }
};

HttpClient::ResponseData Reply(const std::string& body)
{
    return {200, L"OK", L"application/json", FromUtf8(body)};
}

}  // namespace

TEST_F(VrnServiceClient, SixOperationsSendTheirSignedRequestsAndReadTheReplies)
{
    service.Answer("GET /vrn/rest/v1/object/7/ddl/COMMENT", {200, "application/json", R"(["c1","c2"])", ""});
    service.Answer("GET /vrn/rest/v1/object/7/ddl/CREATE?tokens=true&columnsOnly=false",
                   {200, "application/json", R"j(["CREATE TABLE t (a int)"])j", ""});
    service.Answer("GET /vrn/rest/v1/object/-3/ddl/DROP", {200, "application/json", "[]", ""});
    service.Answer("GET /vrn/rest/v1/object/7/ddl/TRUNCATE", {200, "application/json", R"(["TRUNCATE t"])", ""});
    service.Answer("POST /vrn/rest/v1/task", {200, "application/json", qxtest::JobReply(5000000000, "P"), ""});
    service.Answer("GET /vrn/rest/v1/task/5000000000",
                   {200, "application/json", qxtest::JobReply(5000000000, "C", {{"t1", "done", "I"}}), ""});

    auto client = Client();
    EXPECT_THAT(client.GetCommentDdl(7).get().statements, ElementsAre("c1", "c2"));
    EXPECT_THAT(client.GetCreateDdl(7, true, false).get().statements, ElementsAre("CREATE TABLE t (a int)"));
    EXPECT_THAT(client.GetDropDdl(-3).get().statements, IsEmpty());
    EXPECT_THAT(client.GetTruncateDdl(7).get().statements, ElementsAre("TRUNCATE t"));
    const VRN::Response invoked = client.InvokeJob(12, 19, 0, 0).get();
    EXPECT_EQ(invoked.runId, 5000000000);
    EXPECT_EQ(invoked.taskStatus, "P");
    const VRN::Response status = client.GetJobStatus(invoked.runId).get();
    EXPECT_EQ(status.taskStatus, "C");
    ASSERT_EQ(status.messages.size(), 1u);
    EXPECT_EQ(status.messages[0].messageText, "done");

    EXPECT_EQ(service.Unauthorized(), 0);
    const auto requests = service.Requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[4].body, R"({"actionType":19,"objectId":12,"sequenceId":0,"taskId":0})");
    for (const auto& request : requests)
        EXPECT_THAT(request.Header("Authorization"),
                    StartsWith("QXL-SharedSecret-v1 SecretType=Metadata, SecretId=4, "));
}

TEST_F(VrnServiceClient, AnEmptyContextAddsNoSegment)
{
    service.Answer("GET /rest/v1/object/1/ddl/DROP", {200, "application/json", R"(["DROP TABLE t"])", ""});
    EXPECT_THAT(Client("").GetDropDdl(1).get().statements, ElementsAre("DROP TABLE t"));
}

TEST_F(VrnServiceClient, FailuresCarryTheOperationAndNothingGoesOutUnsigned)
{
    // Without a secret the request is refused before it is sent.
    VRN::ServiceClient unsigned_({"127.0.0.1", service.Port(), "vrn"});
    try {
        unsigned_.GetDropDdl(7);
        FAIL();
    } catch (const LocalException& error) {
        EXPECT_THAT(error.what(), StartsWith("get drop DDL: authorization header: "));
    }
    EXPECT_THAT(service.Requests(), IsEmpty());

    // So is a context that makes no URI, as a failure of the client naming it.
    try {
        Client("my vrn").GetDropDdl(7);
        FAIL();
    } catch (const LocalException& error) {
        EXPECT_THAT(error.what(), StartsWith("get drop DDL: the VRN context \"my vrn\" makes no valid address ("));
    }
    EXPECT_THAT(service.Requests(), IsEmpty());

    // A wrong secret is refused by the service.
    try {
        Client("vrn", "guess").GetTruncateDdl(7).get();
        FAIL();
    } catch (const RemoteException& error) {
        EXPECT_EQ(error.status, 401);
        EXPECT_STREQ(error.what(), "get truncate DDL: Unauthorized");
        EXPECT_EQ(error.developerMessage, "Incorrect Authorization signature");
    }
    // The service's error document.
    try {
        Client().InvokeJob(1, 2, 3, 4).get();
        FAIL();
    } catch (const RemoteException& error) {
        EXPECT_EQ(error.status, 404);
        EXPECT_STREQ(error.what(), "invoke job: No such resource");
    }
    // A success without a body.
    service.Answer("GET /vrn/rest/v1/object/7/ddl/COMMENT", {200, "", "", ""});
    try {
        Client().GetCommentDdl(7).get();
        FAIL();
    } catch (const LocalException& error) {
        EXPECT_THAT(error.what(), StartsWith("get comment DDL: Unable to parse JSON response ("));
    }
}

TEST(VrnReplies, DdlRepliesMustBeArraysOfStrings)
{
    struct Case {
        std::string body;
        std::vector<std::string> statements;
        std::string failure;
    };
    const Case cases[] = {
        {"[]", {}, ""},
        {R"(["a","b\u00e9"])", {"a", "b\xc3\xa9"}, ""},
        {R"({"a":1})", {}, "op: Unexpected JSON response -- object is not an array"},
        {R"(["a",1])", {}, "op: Unable to parse JSON response (not a string)"},
        {"", {}, "op: Unable to parse JSON response ("},
        {"DROP TABLE t", {}, "op: Unable to parse JSON response ("},
    };
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(VRN::ParseDdlResponse("op", Reply(c.body)).statements, c.statements) << c.body;
            EXPECT_EQ(c.failure, "") << c.body;
        } catch (const LocalException& error) {
            EXPECT_THAT(error.what(), StartsWith(c.failure)) << c.body;
            EXPECT_FALSE(c.failure.empty()) << c.body;
            EXPECT_EQ(error.responseBody, c.body);
        }
    }
}

TEST(VrnReplies, JobRepliesNeedTheirMembersAndMayLackMessages)
{
    const std::string head = R"("runId":41.9,"sequenceId":1,"taskId":2,"actionType":3,"objectId":4)";
    struct Case {
        std::string body;
        std::size_t messages;
        std::string failure;
    };
    const Case cases[] = {
        {"{" + head + R"(,"taskStatus":"R"})", 0, ""},
        {"{" + head + R"(,"taskStatus":"R","messages":null})", 0, ""},
        {"{" + head + R"(,"taskStatus":"R","messages":{"a":1}})", 0, ""},
        {"{" + head +
             R"(,"taskStatus":"E","messages":[{"messageTimestamp":"t","messageText":"x","messageStatus":"E"}]})",
         1, ""},
        {"{" + head + R"(,"taskStatus":"E","messages":[{"messageTimestamp":"t","messageText":"x"}]})", 0,
         "op: Unable to parse JSON response (Key not found)"},
        {"{" + head + R"(,"taskStatus":7})", 0, "op: Unable to parse JSON response (not a string)"},
        {R"({"taskStatus":"C","runId":1})", 0, "op: Unable to parse JSON response (Key not found)"},
        {R"([1])", 0, "op: Unable to parse JSON response ("},
    };
    for (const auto& c : cases) {
        try {
            const VRN::Response reply = VRN::ParseJobStatusResponse("op", Reply(c.body));
            EXPECT_EQ(c.failure, "") << c.body;
            EXPECT_EQ(reply.runId, 41);
            EXPECT_EQ(reply.sequenceId, 1);
            EXPECT_EQ(reply.objectId, 4);
            EXPECT_EQ(reply.messages.size(), c.messages) << c.body;
        } catch (const LocalException& error) {
            EXPECT_THAT(error.what(), StartsWith(c.failure)) << c.body;
            EXPECT_FALSE(c.failure.empty()) << c.body;
        }
    }
}

// The host setting is a host with an optional port and nothing more: a
// fragment, a path, a query or user information in it would send the
// signed request elsewhere than the setting seems to say.
TEST_F(VrnServiceClient, TheHostSettingIsAHostWithAnOptionalPortOrNothingIsSent)
{
    const std::string port = std::to_string(service.Port());
    const std::vector<std::string> refused = {"127.0.0.1:" + port + "#",
                                              "127.0.0.1/evil?x=",
                                              "user@127.0.0.1",
                                              "127.0.0.1:" + port + "/x",
                                              "127.0.0.1:",
                                              "127.0.0.1:0",
                                              "127.0.0.1:65536",
                                              "127.0.0.1:123456",
                                              "127.0.0.1:+80",
                                              "[::1",
                                              "[]",
                                              "[::1]x",
                                              "[127.0.0.1/x]",
                                              " 127.0.0.1",
                                              "-node",
                                              ".node",
                                              ""};
    for (const std::string& host : refused) {
        SCOPED_TRACE(host);
        VRN::ServiceClient client({host, service.Port(), "vrn"});
        client.SetSharedSecret(HttpClient::SharedSecret("s3cret", 4));
        try {
            client.InvokeJob(1, 2, 3, 4).get();
            ADD_FAILURE() << "sent";
        } catch (const LocalException& error) {
            EXPECT_EQ(std::string(error.what()),
                      "invoke job: the VRN host \"" + host +
                          "\" makes no valid address (CP_VRN_Host takes a host name or address, with an optional "
                          ":port)");
        }
    }
    EXPECT_THAT(service.Requests(), IsEmpty());

    // A port in the host takes the place of the port setting.
    service.Answer("GET /vrn/rest/v1/object/1/ddl/DROP", {200, "application/json", "[]", ""});
    VRN::ServiceClient client({"127.0.0.1:" + port, 1, "vrn"});
    client.SetSharedSecret(HttpClient::SharedSecret("s3cret", 4));
    EXPECT_THAT(client.GetDropDdl(1).get().statements, IsEmpty());
    EXPECT_EQ(service.Requests().size(), 1u);
}

// A host name longer than the name system resolves (253 characters, 63 a
// label) is refused before any request, naming the setting, rather than
// failing at the name's resolution; the name is shown cut.
TEST_F(VrnServiceClient, AHostNameTooLongToResolveIsRefusedNamingTheSetting)
{
    const std::string label(63, 'n');
    const std::string longest = label + "." + label + "." + label + "." + std::string(61, 'n');
    struct Case {
        std::string host;
        std::string reason;
    };
    const Case cases[] = {
        {longest + "n", "CP_VRN_Host names a host of 254 characters; a host name has 253 at most"},
        {std::string(300, 'n') + ":8080", "CP_VRN_Host names a host of 300 characters; a host name has 253 at most"},
        {"node." + label + "n.example",
         "CP_VRN_Host names a host with a label of 64 characters; a label has 63 at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        VRN::ServiceClient client({c.host, service.Port(), "vrn"});
        try {
            client.GetDropDdl(1).get();
            ADD_FAILURE() << "sent";
        } catch (const LocalException& error) {
            EXPECT_EQ(std::string(error.what()),
                      "get drop DDL: the VRN host \"" + c.host.substr(0, 64) + "...\" makes no valid address (" +
                          c.reason + ")");
        }
    }
    EXPECT_THAT(service.Requests(), IsEmpty());
}
