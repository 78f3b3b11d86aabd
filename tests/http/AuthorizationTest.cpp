/*
 * Checks both ways of authorizing a request from both ends: the Authorization header a mechanism
 * produces, and the verdict its Check gives on a request that arrives. Incoming rebuilds a request
 * as a service sees it, and Rejection turns Check's outcome into one string, so that a table of
 * cases can compare "accepted" or the text of the refusal. The shared secret tests compare headers
 * with known digests, then send signed requests through InvokeRequest to a fake service whose
 * handler runs Check on what it recorded. The bearer test calls Apply and Check directly, without
 * a service.
 */
#include "common/TextConversion.h"
#include "http/BearerTokenAuthMechanism.h"
#include "http/InvokeRequest.h"
#include "http/SharedSecretAuthMechanism.h"
#include "tests/fixtures/FakeHttpService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

using namespace Quorix::HttpClient;
using qxtest::CannedResponse;
using qxtest::FakeHttpService;
using qxtest::RecordedRequest;

namespace {
// InvokeRequest needs a result type; these tests look only at the request, so the answer is
// dropped.
struct Ignored { };

// A request as a service receives it: absolute URI, body and the given
// Authorization header (none when empty).
web::http::http_request Incoming(const std::string& uri, const std::string& body,
                                 const std::optional<std::string>& authorization)
{
    // The method follows from the body alone. A POST sent without a body is therefore rebuilt as a
    // GET, and the signed request test still expects it to pass.
    web::http::http_request request(body.empty() ? "GET" : "POST");
    request.set_request_uri(web::uri(uri));
    // A received request's body is complete, also when it is empty.
    request.set_body(body, "application/json");
    // No value leaves the header out, while an empty string adds a header with an empty value. The
    // bearer cases expect a different refusal for each.
    if (authorization)
        request.headers().add("Authorization", *authorization);
    return request;
}

std::string Rejection(const AuthMechanism& mechanism, const web::http::http_request& request)
{
    // Check fills this response only when it refuses, so the expectations on status and headers
    // come after the early return. They hold for both mechanisms: a shared secret refusal names
    // "Bearer" as well.
    web::http::http_response response;
    if (mechanism.Check(request, response))
        return "accepted";
    EXPECT_EQ(response.status_code(), 401);
    EXPECT_EQ(response.headers()["WWW-Authenticate"], "Bearer");
    EXPECT_EQ(response.headers().content_type(), "text/plain; charset=utf-8");
    return response.extract_utf8string().get();
}
}  // namespace

// This stands outside the unnamed namespace because a template can be specialized only in a
// namespace that encloses it.
template <> struct Quorix::HttpClient::ResponseParser<Ignored> {
    static Ignored Parse(const std::string&, const ResponseData&) { return {}; }
};

TEST(SharedSecretHeader, IsTheHmacOfUriZeroByteAndBodyWithTheSecretId)
{
    const web::uri uri("http://127.0.0.1:8080/vrn/rest/v1/task");
    // Reference digests made with an independent HMAC-SHA256 implementation.
    EXPECT_EQ(ComputeSharedSecretHeader(SharedSecret("secret", 7), uri, web::json::value::object()),
              L"QXL-SharedSecret-v1 SecretType=Metadata, SecretId=7, "
              L"HMAC=\"V5FIfiiw2PHAqBVRYCc60wZw+9H3lVucZjwXCndHmFM=\"");
    EXPECT_EQ(ComputeSharedSecretHeader(SharedSecret("secret", -5), uri, web::json::value::null()),
              L"QXL-SharedSecret-v1 SecretType=Metadata, SecretId=-5, "
              L"HMAC=\"HFFw3zJTsGKZOcwejZdqiVQK9Ip3MRzGnBMX17OZAy0=\"");
    // An id of zero is written out like any other and does not count as absent.
    EXPECT_THAT(ComputeSharedSecretHeader(SharedSecret("secret", 0), uri, web::json::value::null()),
                testing::HasSubstr(L"SecretId=0, "));
    // The query and the fragment are part of what is signed.
    const auto plain =
        ComputeSharedSecretHeader(SharedSecret("k", 1), web::uri("http://h/p"), web::json::value::null());
    EXPECT_NE(plain,
              ComputeSharedSecretHeader(SharedSecret("k", 1), web::uri("http://h/p?a=1"), web::json::value::null()));
    EXPECT_NE(plain,
              ComputeSharedSecretHeader(SharedSecret("k", 1), web::uri("http://h/p#f"), web::json::value::null()));
}

TEST(SharedSecretAuthorization, SignedRequestsPassTheServiceCheckAndAnEmptyKeySendsNothing)
{
    // The secret holds a character outside ASCII, given as its two UTF-8 bytes, so signing and
    // checking must agree on the key's bytes.
    const SharedSecret secret("s3cr\xc3\xa9t", 12);
    const SharedSecretAuthMechanism signer(secret);
    std::string verdict;
    FakeHttpService service([&](const RecordedRequest& request) {
        // The verdict is stored before the handler returns its answer, and get() below waits for
        // that answer, so the loop reads the verdict of its own request.
        verdict = Rejection(signer, Incoming(request.absoluteUri, request.body, request.Header("Authorization")));
        return CannedResponse {};
    });
    HttpClientFactory factory = CreateRealHttpClient;
    web::json::value body = web::json::value::object();
    body["objectId"] = 7;
    // One request has a body and no query, the other a query and no body, so both parts of the
    // signed text are covered.
    for (const auto& [uri, payload] :
         {std::pair {"/vrn/rest/v1/task", body},
          std::pair {"/vrn/rest/v1/object/7/ddl/CREATE?tokens=true&columnsOnly=false", web::json::value::null()}}) {
        InvokeRequest<Ignored>(service.BaseUri(), signer, factory, L"POST", web::uri(uri), payload, "op").get();
        EXPECT_EQ(verdict, "accepted") << uri;
    }

    // There is no get() on this call: the refusal has to come out of InvokeRequest itself, before
    // a future exists.
    try {
        InvokeRequest<Ignored>(service.BaseUri(), SharedSecretAuthMechanism(SharedSecret()), factory, L"GET",
                               web::uri("/x"), web::json::value::null(), "get drop DDL");
        FAIL() << "an unsigned request was sent";
    } catch (const LocalException& error) {
        EXPECT_STREQ(
            error.what(),
            "get drop DDL: authorization header: the shared secret is empty; the request is not sent unsigned");
    }
    // The two requests of the loop arrived and the refused one did not.
    EXPECT_EQ(service.Requests().size(), 2u);
}

TEST(SharedSecretAuthorization, CheckRefusesWhatIsNotSignedWithItsSecret)
{
    const SharedSecret secret("key", 3);
    const SharedSecretAuthMechanism mechanism(secret);
    const std::string uri = "http://svc:1/r?q=1";
    // Written just as the JSON library serializes it, without spaces: the header is made from the
    // parsed value, while Check is given this text.
    const std::string body = R"({"a":1})";
    const auto header = [&](const SharedSecret& key, const std::string& signedUri) {
        return ToUtf8(ComputeSharedSecretHeader(key, web::uri(signedUri), web::json::value::parse(body)));
    };
    const std::string good = header(secret, uri);
    // The unchanged request passes first, so each refusal below comes from the one thing its row
    // changes.
    EXPECT_EQ(Rejection(mechanism, Incoming(uri, body, good)), "accepted");
    struct Case {
        std::string uri;
        std::string body;
        std::optional<std::string> authorization;
        std::string verdict;
    };
    // After the row without a header, the rows change in turn the body, the query, the key and the
    // id. The last shows that the id counts even when the key is right.
    const Case cases[] = {
        {uri, body, std::nullopt, "Missing Authorization header"},
        {uri, R"({"a":2})", good, "Incorrect Authorization signature"},
        {"http://svc:1/r?q=2", body, good, "Incorrect Authorization signature"},
        {uri, body, header(SharedSecret("other", 3), uri), "Incorrect Authorization signature"},
        {uri, body, header(SharedSecret("key", 4), uri), "Incorrect Authorization signature"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rejection(mechanism, Incoming(c.uri, c.body, c.authorization)), c.verdict) << c.uri;
    EXPECT_EQ(Rejection(SharedSecretAuthMechanism(SharedSecret()), Incoming(uri, body, good)),
              "No shared secret to check the request against");
}

TEST(BearerAuthorization, ApplySetsTheHeaderAndCheckAcceptsOnlyTheExactToken)
{
    const BearerTokenAuthMechanism mechanism(L"t0k");
    web::http::http_request request("GET");
    // Apply must replace this value; adding a second one beside it would leave both in the header.
    request.headers().add("Authorization", "Basic old");
    mechanism.Apply(request, web::uri("http://h"), web::json::value::null());
    EXPECT_EQ(request.headers()["Authorization"], "Bearer t0k");

    struct Case {
        std::optional<std::string> authorization;
        std::string verdict;
    };
    // The refusals fit a split at the first space: " t0k" has an empty scheme, which is incorrect
    // rather than missing, and "Bearer  t0k" has the token " t0k" with its leading space. The
    // scheme is compared with its case, and a token that is one character longer or shorter is
    // refused.
    const Case cases[] = {
        {"Bearer t0k", "accepted"},
        {"Bearer t0k\nnext line", "accepted"},
        {std::nullopt, "Missing Authorization header"},
        {"", "Missing Authorization scheme"},
        {"Bearer", "Missing Authorization token"},
        {"Bearer ", "Missing Authorization token"},
        {"bearer t0k", "Incorrect Authorization scheme"},
        {" t0k", "Incorrect Authorization scheme"},
        {"Bearer  t0k", "Incorrect Authorization token"},
        {"Bearer t0kX", "Incorrect Authorization token"},
        {"Bearer t0", "Incorrect Authorization token"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rejection(mechanism, Incoming("http://h/evaluate", "", c.authorization)), c.verdict)
            << c.authorization.value_or("(none)");

    // Without a token nothing is accepted; the header still goes out.
    const BearerTokenAuthMechanism empty(L"");
    // The mechanism's own missing token is reported ahead of the request's: the same header gave
    // "Missing Authorization token" above.
    EXPECT_EQ(Rejection(empty, Incoming("http://h/evaluate", "", "Bearer ")), "No token to check the request against");
    empty.Apply(request, web::uri("http://h"), web::json::value::null());
    EXPECT_EQ(request.headers()["Authorization"], "Bearer ");
}
