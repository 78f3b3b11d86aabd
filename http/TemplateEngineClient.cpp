/*
 * Turns one of three kinds of initial data into the JSON body of an evaluate request and sends it
 * over a connection that an earlier Connect has set up. The reply body comes back through the
 * ResponseParser at the end as plain text. Meanwhile the handler chosen in Connect receives the
 * service's output; when collecting, it fills a buffer that outputMutex guards until
 * TakeCollectedOutput empties it.
 */
#include "http/TemplateEngineClient.h"

#include "MetadataModelLib/src/JsonReference.h"
#include "MetadataModelLib/src/MergeJson.h"
#include "common/TextConversion.h"

namespace Quorix::TemplateEngine {
namespace {

const std::string evaluateOperation = "evaluate";
constexpr int indexObjectType = 10;

// Only 68 and 69 have collections of their own; any other value falls to Objects, so no type is
// refused here.
ReferenceCollection CollectionOf(int objectType)
{
    switch (objectType) {
    case 68: return ReferenceCollection::ViewAliases;
    case 69: return ReferenceCollection::SourceMappings;
    default: return ReferenceCollection::Objects;
    }
}

web::json::value TableReference(int objectKey, int objectType)
{
    return MakeObjectReference(objectKey, CollectionOf(objectType));
}

web::json::value SettingsReference(const OperationType& operation)
{
    // The code is a character value: '3' ends the reference in the element "3", not in "51".
    return MakeJsonReference({L"table", L"codeGenSettings", std::wstring(1, static_cast<wchar_t>(operation.code))});
}

// A narrow text that must be UTF-8, as a JSON string.
web::json::value Utf8String(const std::string& text)
{
    // The converted text is dropped; the call is here because it throws on malformed UTF-8.
    FromUtf8(text);
    return web::json::value::string(text);
}

// The visitor for InitialData. A new alternative of the variant needs an overload here, or
// std::visit does not compile.
struct Document {
    web::json::value operator()(const ProcedureInitialData& data) const
    {
        web::json::value document = web::json::value::object();
        document["table"] = TableReference(data.objectKey, data.objectType);
        document["procedureName"] = Utf8String(data.procedureName);
        document["settings"] = SettingsReference(data.operationType);
        return document;
    }
    web::json::value operator()(const ObjectInitialData& data) const
    {
        web::json::value document = web::json::value::object();
        if (data.objectType == indexObjectType) {
            document["index"] = MakeObjectReference(data.objectKey, ReferenceCollection::Objects);
        } else {
            document["table"] = TableReference(data.objectKey, data.objectType);
            document["settings"] = SettingsReference(data.operationType);
        }
        return document;
    }
    web::json::value operator()(const TableChangesInitialData& data) const
    {
        web::json::value document = web::json::value::object();
        document["table"] = TableReference(data.objectKey, data.objectType);
        // A missing table is written as an explicit null, so the member is present either way.
        document["actualTable"] = data.actualTable ? TableToJson(*data.actualTable) : web::json::value::null();
        document["changes"] = ToJsonArray(data.changes, ChangeToJson);
        return document;
    }
};

}  // namespace

web::json::value BuildEvaluateBody(const std::string& templateName, const InitialData& data)
{
    web::json::value base = web::json::value::object();
    base["env"] = web::json::value::null();
    base["options"] = MakeJsonReference({L"options"});
    web::json::value body = web::json::value::object();
    body["template_name"] = Utf8String(templateName);
    // For a ProcedureInitialData the merged object holds env, options, table, procedureName and
    // settings.
    body["initial_data"] = MergeJson(base, std::visit(Document {}, data));
    return body;
}

// Left to themselves, members die in reverse order of declaration, so outputMutex and
// collectedOutput would go before the connection.
Client::~Client()
{
    // The child goes first, so that no output arrives at a buffer that is
    // gone.
    connection.reset();
}

void Client::Connect(const MetadataParameters& parameters, int32_t logLevel, LogChannelAction action)
{
    OutputCallback handler;
    switch (action) {
    case LogChannelAction::ForwardToStandardError: handler = WriteToStandardError; break;
    case LogChannelAction::Collect:
        // The handler keeps a bare this, which holds because a Client can be neither copied nor
        // moved.
        handler = [this](const char* data, std::size_t length) { Collect(data, length); };
        break;
    default: handler = [](const char*, std::size_t) {}; break;
    }
    // The new connection is constructed before the assignment destroys the earlier one. Output
    // collected so far stays in the buffer.
    connection = std::make_unique<ServiceConnection>(parameters, L"TemplateEngine", logLevel, std::move(handler));
}

std::future<EvaluateResult> Client::Evaluate(const std::string& templateName, const InitialData& data)
{
    // This throws from the call itself, not through the future, as does a name that is not UTF-8.
    if (!connection)
        throw HttpClient::LocalException(evaluateOperation, "Not connected to service", "");
    return connection->InvokeRequest<EvaluateResult>(clientFactory, L"POST", web::uri("evaluate"),
                                                     BuildEvaluateBody(templateName, data), evaluateOperation);
}

void Client::Collect(const char* data, std::size_t length)
{
    std::lock_guard lock(outputMutex);
    collectedOutput.append(data, length);
    // The oldest bytes go first: 1048570 held and 10 new make 1048580, so 4 are erased. The cut
    // counts bytes and can fall inside a line or a character.
    if (collectedOutput.size() > collectedOutputLimit)
        collectedOutput.erase(0, collectedOutput.size() - collectedOutputLimit);
}

std::string Client::TakeCollectedOutput()
{
    std::string taken;
    std::lock_guard lock(outputMutex);
    // Swapping with an empty string takes and clears the buffer in one step under the lock, so no
    // piece is lost or returned twice.
    taken.swap(collectedOutput);
    return taken;
}

}  // namespace Quorix::TemplateEngine

Quorix::TemplateEngine::EvaluateResult
Quorix::HttpClient::ResponseParser<Quorix::TemplateEngine::EvaluateResult>::Parse(const std::string&,
                                                                                  const ResponseData& response)
{
    return {ToUtf8(response.body)};
}
