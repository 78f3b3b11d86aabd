#include "http/CurlExchange.h"

#include "common/Format.h"

#include <cpprest/http_msg.h>
#include <curl/curl.h>
#include <strings.h>

#include <atomic>
#include <memory>
#include <string_view>

namespace Quorix::HttpClient {
namespace {

const std::string CancelledText = "the exchange was cancelled";

void InitialiseOnce()
{
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
        throw web::http::http_exception(std::string("the HTTP client cannot start: ") +
                                        curl_easy_strerror(initialised));
}

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// "HTTP/1.1 404 Not Found": what follows the version and the status code.
std::string ReasonPhraseOf(std::string_view statusLine)
{
    auto at = statusLine.find(' ');
    if (at != std::string_view::npos)
        at = statusLine.find_first_not_of(' ', at);
    if (at != std::string_view::npos)
        at = statusLine.find_first_not_of("0123456789", at);
    return at == std::string_view::npos ? std::string() : Trimmed(statusLine.substr(at));
}

std::string LimitText(const char* part, std::size_t limit)
{
    return Format("the reply's %s larger than the limit of %zu bytes", part, limit);
}

std::string DeadlineText(std::chrono::milliseconds deadline)
{
    return Format("the exchange took longer than the limit of %g seconds",
                  static_cast<double>(deadline.count()) / 1000);
}

// What the callbacks gather, and the limit that made them stop the exchange.
struct Received {
    explicit Received(const ExchangeLimits& limits) : limits(limits) { }
    const ExchangeLimits& limits;
    std::size_t headerBytes = 0;
    bool headersComplete = false;
    CurlReply reply;
    std::string limitPassed;
};

std::size_t OnHeaderLine(char* data, std::size_t size, std::size_t count, void* user)
{
    Received& received = *static_cast<Received*>(user);
    const std::size_t length = size * count;
    received.headerBytes += length;
    if (received.headerBytes > received.limits.headerBytes) {
        received.limitPassed = LimitText("headers are", received.limits.headerBytes);
        return 0;
    }
    const std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        // A new answer after an interim one: only the last one's headers count.
        received.reply.headers.clear();
        received.reply.reasonPhrase = ReasonPhraseOf(line);
        received.headersComplete = false;
    } else if (Trimmed(line).empty()) {
        received.headersComplete = true;
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        received.reply.headers.emplace_back(Trimmed(line.substr(0, colon)), Trimmed(line.substr(colon + 1)));
    }
    return length;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    Received& received = *static_cast<Received*>(user);
    const std::size_t length = size * count;
    if (length > received.limits.bodyBytes - received.reply.body.size()) {
        received.limitPassed = LimitText("body is", received.limits.bodyBytes);
        return 0;
    }
    received.reply.body.append(data, length);
    return length;
}

template <class Value> void Set(CURL* easy, CURLoption option, Value value)
{
    if (const CURLcode code = curl_easy_setopt(easy, option, value); code != CURLE_OK)
        throw web::http::http_exception(
            Format("the HTTP client refuses its option %d: %s", static_cast<int>(option), curl_easy_strerror(code)));
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeaderList = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

HeaderList HeaderLinesOf(const CurlRequest& request)
{
    HeaderList list(nullptr, curl_slist_free_all);
    const auto append = [&list](const std::string& line) {
        curl_slist* longer = curl_slist_append(list.get(), line.c_str());
        if (!longer)
            throw std::bad_alloc();
        list.release();
        list.reset(longer);
    };
    bool typed = false;
    for (const std::string& line : request.headers) {
        const std::string name = Trimmed(std::string_view(line).substr(0, line.find(':')));
        // A value (a token a service handed out) must not add lines of its own.
        if (line.find_first_of("\r\n") != std::string::npos)
            throw web::http::http_exception("the request's header " + name + " holds a line break");
        if (strcasecmp(name.c_str(), "Content-Length") == 0)
            continue;
        typed = typed || strcasecmp(name.c_str(), "Content-Type") == 0;
        append(line);
    }
    // libcurl would add a form's content type to a body that has none, and
    // ask for a 100 Continue before a longer one.
    if (!typed)
        append("Content-Type:");
    append("Expect:");
    return list;
}

void Configure(CURL* easy, const CurlRequest& request, const ExchangeLimits& limits, curl_slist* headers,
               Received& received, char* errorText)
{
    Set(easy, CURLOPT_URL, request.url.c_str());
    Set(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    Set(easy, CURLOPT_HTTPHEADER, headers);
    if (request.body) {
        Set(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        Set(easy, CURLOPT_POSTFIELDS, request.body->data());
    }
    Set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Set(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    Set(easy, CURLOPT_PATH_AS_IS, 1L);
    Set(easy, CURLOPT_FOLLOWLOCATION, 0L);
    Set(easy, CURLOPT_PROXY, "");
    Set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    Set(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadline.count()));
    Set(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.deadline.count()));
    Set(easy, CURLOPT_NOSIGNAL, 1L);
    Set(easy, CURLOPT_HEADERFUNCTION, OnHeaderLine);
    Set(easy, CURLOPT_HEADERDATA, &received);
    Set(easy, CURLOPT_WRITEFUNCTION, OnBody);
    Set(easy, CURLOPT_WRITEDATA, &received);
    Set(easy, CURLOPT_ERRORBUFFER, errorText);
}

// The easy handle's transfer in a multi handle of its own, so that a
// cancellation can wake the wait for the peer at once.
class Transfer {
public:
    Transfer(CURL* easy, const pplx::cancellation_token& token) : easy_(easy), token_(token)
    {
        if (!multi_ || curl_multi_add_handle(multi_.get(), easy_) != CURLM_OK)
            throw web::http::http_exception("the HTTP client cannot start an exchange");
        if (token_.is_cancelable())
            registration_ = token_.register_callback([this] {
                cancelled_ = true;
                curl_multi_wakeup(multi_.get());
            });
    }
    ~Transfer()
    {
        if (token_.is_cancelable())
            token_.deregister_callback(registration_);
        curl_multi_remove_handle(multi_.get(), easy_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // The transfer's result; nothing when it was cancelled.
    std::optional<CURLcode> Run()
    {
        for (;;) {
            int running = 0;
            Check(curl_multi_perform(multi_.get(), &running));
            if (cancelled_)
                return std::nullopt;
            if (running == 0)
                break;
            Check(curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr));
        }
        int queued = 0;
        const CURLMsg* message = curl_multi_info_read(multi_.get(), &queued);
        return message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_RECV_ERROR;
    }

private:
    static void Check(CURLMcode code)
    {
        if (code != CURLM_OK)
            throw web::http::http_exception(curl_multi_strerror(code));
    }

    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi_ {curl_multi_init(), curl_multi_cleanup};
    CURL* easy_;
    pplx::cancellation_token token_;
    pplx::cancellation_token_registration registration_;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace

CurlReply RunCurlExchange(const CurlRequest& request, const ExchangeLimits& limits,
                          const pplx::cancellation_token& token)
{
    InitialiseOnce();
    if (token.is_canceled())
        throw web::http::http_exception(CancelledText);
    Easy easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy)
        throw web::http::http_exception("the HTTP client cannot start an exchange");
    const HeaderList headers = HeaderLinesOf(request);
    Received received(limits);
    char errorText[CURL_ERROR_SIZE] = {};
    Configure(easy.get(), request, limits, headers.get(), received, errorText);

    const std::optional<CURLcode> result = Transfer(easy.get(), token).Run();
    if (!result)
        throw web::http::http_exception(CancelledText);
    if (*result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
        received.reply.status = static_cast<int>(status);
        return std::move(received.reply);
    }
    if (!received.limitPassed.empty())
        throw web::http::http_exception(received.limitPassed);
    if (*result == CURLE_OPERATION_TIMEDOUT)
        throw web::http::http_exception(DeadlineText(limits.deadline));
    // libcurl ends a single header line of 100 KiB itself, before it reaches
    // the count of the header bytes.
    if (*result == CURLE_OUT_OF_MEMORY && !received.headersComplete)
        throw web::http::http_exception(LimitText("headers are", limits.headerBytes));
    throw web::http::http_exception(errorText[0] ? errorText : curl_easy_strerror(*result));
}

}  // namespace Quorix::HttpClient
