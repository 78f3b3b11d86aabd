#include "http/BearerTokenAuthMechanism.h"
#include "http/ExchangeStop.h"
#include "http/InvokeRequest.h"
#include "tests/fixtures/EndlessHttpPeer.h"
#include "tests/fixtures/FakeHttpService.h"
#include "tests/fixtures/SelfSignedTlsPeer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <future>
#include <optional>

using namespace Quorix::HttpClient;
using namespace std::chrono_literals;
using qxtest::CannedResponse;
using qxtest::EndlessHttpPeer;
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

// The most memory the process has held so far, in bytes.
std::size_t PeakResidentBytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

std::chrono::milliseconds Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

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

    // The text the exchange with the peer fails with.
    std::string FailureWith(const std::string& peerUri)
    {
        try {
            InvokeRequest<BodyText>(web::uri(peerUri), bearer, factory, L"GET", web::uri("/x"),
                                    web::json::value::null(), "get item")
                .get();
        } catch (const LocalException& error) {
            return error.what();
        }
        return "no failure";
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
        // A redirection or any other status outside 2xx is never a result; a
        // redirection says so, whatever its body holds.
        {{399, "text/plain", "moved", "Elsewhere"},
         std::nullopt,
         399,
         "the service answered 399 Elsewhere: a redirection, which is not followed",
         "moved"},
        {{301, "application/json", errorDocument, ""},
         std::nullopt,
         301,
         "the service answered 301 Moved Permanently: a redirection, which is not followed",
         errorDocument},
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
    EXPECT_TRUE(service.WaitForRequests(1));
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
         {qxtest::EndlessHttpPeer::Framing::ContentLength, qxtest::EndlessHttpPeer::Framing::Chunked,
          qxtest::EndlessHttpPeer::Framing::OneHugeChunk}) {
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
        EXPECT_LT(peer.BytesSent(), MaxReplyBodyBytes + 32 * 1024 * 1024);
    }
}

// A header value cannot add lines to the request: a token with a line break
// fails the exchange, and nothing reaches the service.
TEST_F(HttpClientCore, AHeaderValueWithALineBreakIsNeverSent)
{
    const BearerTokenAuthMechanism injecting(L"t0ken\r\nX-Injected: yes");
    try {
        InvokeRequest<BodyText>(service.BaseUri(), injecting, factory, L"GET", web::uri("/x"), web::json::value::null(),
                                "get item")
            .get();
        ADD_FAILURE() << "the request was sent";
    } catch (const LocalException& error) {
        EXPECT_EQ(std::string(error.what()), "get item: the request's header Authorization holds a line break");
    }
    EXPECT_TRUE(service.Requests().empty());
}

// An HTTPS peer must show a certificate that the system trusts for its
// address: the request and its authorization go to no other.
TEST_F(HttpClientCore, AnHttpsPeerWithAnUntrustedCertificateGetsNoRequest)
{
    qxtest::SelfSignedTlsPeer peer;
    EXPECT_NE(FailureWith(peer.BaseUri()), "no failure");
    EXPECT_FALSE(peer.RequestArrived());
}

// The status line and the headers are read up to their limit and no
// further, however the peer spreads them over lines: the exchange ends there,
// with a text that names the limit, and the scheduler's memory stays small.
TEST_F(HttpClientCore, ReplyHeadersAreReadUpToTheLimitAndNoFurther)
{
    // Headers just below the limit arrive whole.
    answer = {200, "text/plain", "fine", "", {{"X-Large", std::string(MaxReplyHeaderBytes - 1024, 'h')}}};
    EXPECT_EQ(Send().get().text, L"fine");

    for (const auto framing : {EndlessHttpPeer::Framing::HeaderLines, EndlessHttpPeer::Framing::OneHeaderLine}) {
        const std::size_t peakBefore = PeakResidentBytes();
        EndlessHttpPeer peer(framing);
        EXPECT_EQ(FailureWith(peer.BaseUri()),
                  "get item: the reply's headers are larger than the limit of " + std::to_string(MaxReplyHeaderBytes) +
                      " bytes");
        // The flood is 256 MiB; the connection took no more than the
        // sockets' buffers hold, and the process grew by less than that.
        EXPECT_LT(peer.BytesSent(), MaxReplyHeaderBytes + 32 * 1024 * 1024);
        EXPECT_LT(PeakResidentBytes() - peakBefore, 64u * 1024 * 1024);
    }
}

// The whole exchange has a deadline, which a byte now and then does not
// put off.
TEST_F(HttpClientCore, AnExchangeEndsAtItsDeadlineHoweverSlowlyThePeerDrips)
{
    // Long enough that a busy machine, which may take much of it to connect
    // and send the request, still leaves the peer time for several drips.
    factory = [](const web::uri& baseUri) { return std::make_unique<RealHttpClient>(baseUri, ExchangeLimits {3s}); };
    EndlessHttpPeer peer(EndlessHttpPeer::Framing::Dripped);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(FailureWith(peer.BaseUri()), "get item: the exchange took longer than the limit of 3 seconds");
    const std::chrono::milliseconds took = Since(start);
    EXPECT_GE(took, 3s);
    EXPECT_LT(took, EndlessHttpPeer::DripTime / 4);
    // The peer was still dripping: each of its chunks came well within the
    // deadline of the one before.
    EXPECT_GT(peer.BytesSent(), 5u);
}

// A stop of the scheduler ends the exchanges under way at once, and every
// later one before it connects.
TEST_F(HttpClientCore, AStopEndsTheExchangesUnderWayAndRefusesLaterOnes)
{
    EndlessHttpPeer peer(EndlessHttpPeer::Framing::Dripped);
    auto underWay = std::async(std::launch::async, [&] { return FailureWith(peer.BaseUri()); });
    ASSERT_TRUE(peer.WaitForRequest());
    const auto start = std::chrono::steady_clock::now();
    StopAllExchanges();
    EXPECT_EQ(underWay.get(), "get item: the exchange was cancelled");
    EXPECT_LT(Since(start), EndlessHttpPeer::DripTime / 4);

    try {
        Send().get();
        ADD_FAILURE() << "an exchange after the stop was sent";
    } catch (const LocalException& error) {
        EXPECT_EQ(std::string(error.what()), "get item: the exchange was cancelled");
    }
    EXPECT_TRUE(service.Requests().empty());
}
