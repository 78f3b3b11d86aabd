#include "http/BearerTokenAuthMechanism.h"
#include "http/InvokeRequest.h"
#include "tests/fixtures/EndlessHttpPeer.h"
#include "tests/fixtures/FakeHttpService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <optional>

using namespace Quorix::HttpClient;
using qxtest::CannedResponse;
using qxtest::FakeHttpService;
using qxtest::RecordedRequest;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {
// A result that is the answer's body as it came.
struct BodyText {
    std::wstring text;
};

// A result whose parsing tells the test that the exchange has come back.
struct ParsedSignal { };
std::promise<void> parsedSignalSent;
}  // namespace

template <> struct Quorix::HttpClient::ResponseParser<BodyText> {
    static BodyText Parse(const std::string&, const ResponseData& response) { return {response.body}; }
};

template <> struct Quorix::HttpClient::ResponseParser<ParsedSignal> {
    static ParsedSignal Parse(const std::string&, const ResponseData&)
    {
        parsedSignalSent.set_value();
        return {};
    }
};

namespace {

const BearerTokenAuthMechanism bearer(L"t0ken");

class HttpClientCore : public testing::Test {
protected:
    FakeHttpService service {[this](const RecordedRequest&) { return answer; }};
    CannedResponse answer;
    HttpClientFactory factory = CreateRealHttpClient;

    std::future<BodyText> Send(const web::json::value& body = web::json::value::null(),
                               const std::wstring& method = L"GET")
    {
        return InvokeRequest<BodyText>(service.BaseUri(), bearer, factory, method, web::uri("/svc/item?x=1"), body,
                                       "get item");
    }
};

}  // namespace

TEST_F(HttpClientCore, RequestsCarryAcceptAndTheirBodyOnlyWhenNotNull)
{
    struct Case {
        web::json::value body;
        std::wstring method;
        std::optional<std::string> sentBody;
    };
    const Case cases[] = {
        {web::json::value::null(), L"GET", std::nullopt}, {web::json::value::null(), L"POST", std::nullopt},
        {web::json::value::object(), L"POST", "{}"},      {web::json::value::string("text"), L"PUT", "\"text\""},
        {web::json::value::number(5), L"POST", "5"},
    };
    for (const auto& c : cases) {
        Send(c.body, c.method).get();
        const RecordedRequest sent = service.Requests().back();
        EXPECT_EQ(sent.method, std::string(c.method.begin(), c.method.end()));
        EXPECT_EQ(sent.resource, "/svc/item?x=1");
        EXPECT_EQ(sent.Header("Accept"), "application/json");
        EXPECT_EQ(sent.Header("Authorization"), "Bearer t0ken");
        if (c.sentBody) {
            EXPECT_EQ(sent.body, *c.sentBody);
            EXPECT_EQ(sent.Header("Content-Type"), "application/json");
        } else {
            EXPECT_EQ(sent.body, "");
            EXPECT_FALSE(sent.HasHeader("Content-Type"));
        }
    }
}

TEST_F(HttpClientCore, OnlyTwoHundredsReachTheParserAndErrorAnswersBecomeRemoteExceptions)
{
    const std::string errorDocument = R"({"status":404,"message":"M","developerMessage":"D"})";
    struct Case {
        CannedResponse answer;
        std::optional<std::wstring> parsed;
        int32_t status = 0;
        std::string message;
        std::string developerMessage;
    };
    const Case cases[] = {
        {{200, "application/json", "[1]", ""}, L"[1]", 0, "", ""},
        {{204, "", "", ""}, L"", 0, "", ""},
        {{299, "text/plain", "fine", ""}, L"fine", 0, "", ""},
        // A redirection or any other status outside 2xx is never a result.
        {{399, "text/plain", "moved", "Elsewhere"}, std::nullopt, 399, "Elsewhere", "moved"},
        {{301, "application/json", errorDocument, ""}, std::nullopt, 404, "M", "D"},
        {{400, "application/json", errorDocument, "Bad Request"}, std::nullopt, 404, "M", "D"},
        {{400, "application/json; charset=utf-8", errorDocument, "Bad Request"},
         std::nullopt,
         400,
         "Bad Request",
         errorDocument},
        {{503, "Application/JSON", errorDocument, "Unavailable"}, std::nullopt, 503, "Unavailable", errorDocument},
        {{500, "application/json", R"({"status":1,"message":"M"})", ""},
         std::nullopt,
         500,
         "Unable to parse JSON response (Key not found)",
         ""},
        {{500, "application/json", R"({"status":"1","message":"M","developerMessage":"D"})", ""},
         std::nullopt,
         500,
         "Unable to parse JSON response (not a number)",
         ""},
    };
    for (const auto& c : cases) {
        answer = c.answer;
        auto reply = Send();
        if (c.parsed) {
            EXPECT_EQ(reply.get().text, *c.parsed) << c.answer.status;
            continue;
        }
        try {
            reply.get();
            ADD_FAILURE() << "status " << c.answer.status << " was taken for a result";
        } catch (const RemoteException& error) {
            EXPECT_EQ(error.status, c.status) << c.answer.status << " " << c.answer.contentType;
            EXPECT_EQ(error.message, c.message) << c.answer.status;
            EXPECT_EQ(error.developerMessage, c.developerMessage) << c.answer.status;
            EXPECT_EQ(std::string(error.what()), "get item: " + c.message);
        }
    }
}

TEST_F(HttpClientCore, UnreadableErrorDocumentsAndBodiesAreNamed)
{
    answer = {500, "application/json", "", ""};
    try {
        Send().get();
        FAIL();
    } catch (const RemoteException& error) {
        EXPECT_EQ(error.status, 500);
        EXPECT_THAT(error.message, StartsWith("Unable to parse JSON response ("));
        EXPECT_THAT(error.message, EndsWith(")"));
    }
    // A body the library does not read as text never reaches the error
    // mapping: the exchange itself fails.
    answer = {400, "application/octet-stream", "\x01\x02", ""};
    try {
        Send().get();
        FAIL();
    } catch (const LocalException& error) {
        EXPECT_THAT(error.what(), StartsWith("get item: "));
        EXPECT_THAT(error.what(),
                    EndsWith("Incorrect Content-Type: must be textual to extract_string, JSON to extract_json."));
        EXPECT_EQ(error.responseBody, "");
    }
}

TEST_F(HttpClientCore, FailuresBeforeSendingThrowAtOnceAndExchangeFailuresAtGet)
{
    // Nothing listens on the port: the call returns, get() throws.
    const web::uri closed("http://127.0.0.1:" + std::to_string(qxtest::FreeLoopbackPort()));
    auto refused =
        InvokeRequest<BodyText>(closed, bearer, factory, L"GET", web::uri("/x"), web::json::value::null(), "get item");
    EXPECT_THROW(refused.get(), LocalException);

    struct Case {
        web::uri base;
        HttpClientFactory factory;
        std::string text;
    };
    const Case cases[] = {
        {service.BaseUri(), HttpClientFactory {}, "get item: bad_function_call"},
        {service.BaseUri(), [](const web::uri&) { return std::unique_ptr<detail::HttpClient>(); },
         "get item: the HTTP client factory made no client"},
        {web::uri("ftp://127.0.0.1/"), CreateRealHttpClient, "get item: URI scheme must be 'http' or 'https'"},
        {web::uri("http:///a"), CreateRealHttpClient, "get item: URI must contain a hostname."},
    };
    for (auto c : cases) {
        try {
            InvokeRequest<BodyText>(c.base, bearer, c.factory, L"GET", web::uri("/x"), web::json::value::null(),
                                    "get item");
            ADD_FAILURE() << c.text;
        } catch (const LocalException& error) {
            EXPECT_EQ(std::string(error.what()), c.text);
        }
    }
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(HttpClientCore, AFutureDroppedUnreadStillSendsItsRequest)
{
    std::future<void> parsed = parsedSignalSent.get_future();
    InvokeRequest<ParsedSignal>(service.BaseUri(), bearer, factory, L"GET", web::uri("/svc/item"),
                                web::json::value::null(), "get item");
    EXPECT_TRUE(service.WaitForRequests(1, std::chrono::seconds(10)));
    // The exchange must also come back before the test ends: one still on
    // its way when the process exits is reported as leaked memory.
    EXPECT_EQ(parsed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// A redirection is the answer, not an address to send the request to: the
// request and its authorization never reach the other host.
TEST_F(HttpClientCore, RedirectionsAreNotFollowed)
{
    FakeHttpService elsewhere {[](const RecordedRequest&) { return CannedResponse {200, "text/plain", "taken", ""}; }};
    for (const int status : {301, 302, 303, 307, 308}) {
        answer = {status, "text/plain", "moved", "Moved", {{"Location", elsewhere.BaseUri().to_string() + "/svc"}}};
        try {
            Send(web::json::value::object(), L"POST").get();
            ADD_FAILURE() << status << " was followed or taken for a result";
        } catch (const RemoteException& error) {
            EXPECT_EQ(error.status, status);
        }
    }
    EXPECT_EQ(service.Requests().size(), 5u);
    EXPECT_TRUE(elsewhere.Requests().empty());
}

// A reply's body is read up to the limit and no further, whether its length
// is declared or it comes in chunks: the exchange ends there, with a text
// that names the limit.
TEST_F(HttpClientCore, ReplyBodiesAreReadUpToTheLimitAndNoFurther)
{
    // A body of many reads below the limit arrives whole.
    answer = {200, "application/json", std::string(1024 * 1024, ' '), ""};
    EXPECT_EQ(Send().get().text.size(), 1024u * 1024u);

    for (const auto framing :
         {qxtest::EndlessHttpPeer::Framing::ContentLength, qxtest::EndlessHttpPeer::Framing::Chunked}) {
        qxtest::EndlessHttpPeer peer(framing);
        try {
            InvokeRequest<BodyText>(web::uri(peer.BaseUri()), bearer, factory, L"GET", web::uri("/x"),
                                    web::json::value::null(), "get item")
                .get();
            ADD_FAILURE() << "an endless body was read to its end";
        } catch (const LocalException& error) {
            EXPECT_EQ(std::string(error.what()),
                      "get item: the reply's body is larger than the limit of " + std::to_string(MaxReplyBodyBytes) +
                          " bytes");
        }
        // What the connection took beyond the limit is no more than the
        // sockets' buffers hold.
        EXPECT_LT(peer.BodyBytesSent(), MaxReplyBodyBytes + 32 * 1024 * 1024);
    }
}
