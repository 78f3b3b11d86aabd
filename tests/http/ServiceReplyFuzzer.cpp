// libFuzzer target: what services answer. The VRN service's DDL and job
// replies and the error replies of the services (the template engine's
// too) end in a result or the HTTP client's own exception; a service program's
// ready line is read or refused with the JSON library's error, and what it
// gives reads back the same once written again; the metadata-model
// documents merge so that an empty overlay changes nothing and a document
// merged into itself stays the same.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>

#include <fuzzer/FuzzedDataProvider.h>

#include "MetadataModelLib/src/MergeJson.h"
#include "common/TextConversion.h"
#include "http/InvokeRequest.h"
#include "http/ServiceReadyLine.h"
#include "http/VrnReplies.h"
#include "tests/fixtures/FuzzSupport.h"

using namespace Quorix;

namespace {

template <typename Read> void OnlyTheClientsFailure(Read read)
{
    try {
        read();
    } catch (const HttpClient::Exception&) {
    }
}

void Replies(const std::string& bytes)
{
    HttpClient::ResponseData response;
    response.statusCode = 200;
    response.contentType = L"application/json";
    try {
        response.body = FromUtf8(bytes);
    } catch (const std::range_error&) {
        return;
    }
    OnlyTheClientsFailure([&] {
        const VRN::DDLResponse ddl = VRN::ParseDdlResponse("ddl", response);
        FUZZ_CHECK(web::json::value::parse(bytes).as_array().size() == ddl.statements.size());
    });
    OnlyTheClientsFailure([&] { VRN::ParseJobStatusResponse("status", response); });
    response.statusCode = 500;
    OnlyTheClientsFailure([&] { HttpClient::detail::ThrowUnlessSuccess("call", response); });
    HttpClient::MakeRemoteException(response);
}

void ReadyLine(const std::string& line)
{
    ServiceReply reply;
    try {
        reply = ParseServiceReply(line);
    } catch (const web::json::json_exception&) {
        return;
    } catch (const std::range_error&) {
        return;
    }
    web::json::value written = web::json::value::object();
    written["success"] = web::json::value::boolean(reply.success);
    written["message"] = web::json::value::string(ToUtf8(reply.message));
    written["token"] = web::json::value::string(ToUtf8(reply.token));
    const ServiceReply again = ParseServiceReply(written.serialize());
    FUZZ_CHECK(again.success == reply.success && again.message == reply.message && again.token == reply.token);
}

// No object of the document names a member twice (the merge then keeps
// one of them, as it should).
bool NamesUnique(const web::json::value& value)
{
    if (value.is_array()) {
        for (const web::json::value& element : value.as_array())
            if (!NamesUnique(element))
                return false;
    }
    if (!value.is_object())
        return true;
    std::set<std::string> names;
    for (const auto& [name, member] : value.as_object())
        if (!names.insert(name).second || !NamesUnique(member))
            return false;
    return true;
}

void Documents(const std::string& bytes)
{
    web::json::value document;
    try {
        document = web::json::value::parse(bytes);
    } catch (const web::json::json_exception&) {
        return;
    }
    const web::json::value merged = MergeJson(document, document);
    if (!NamesUnique(document))
        return;
    FUZZ_CHECK(merged == document);
    FUZZ_CHECK(MergeJson(document, web::json::value::object()) == document || !document.is_object());
    FUZZ_CHECK(MergeJson(web::json::value::object(), document) == document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes = qxfuzz::Text(data, size);
    Replies(bytes);
    ReadyLine(bytes);
    Documents(bytes);
    return 0;
}
