#pragma once
// The client of the template engine, the service that renders a named
// template from the metadata repository. The service operator runs it (see
// ServiceConnection); the client builds the one request the scheduler
// sends, "evaluate", and gathers the service's error output for its caller.

#include "MetadataModelLib/src/TableNodes.h"
#include "common/TemplateType.h"
#include "http/ServiceConnection.h"

#include <cstddef>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Quorix::TemplateEngine {

struct EvaluateResult {
    // The rendered text, UTF-8.
    std::string text;
};

struct ProcedureInitialData {
    OperationType operationType;
    int objectKey = 0;
    int objectType = 0;
    std::string procedureName;
};

struct ObjectInitialData {
    int objectKey = 0;
    int objectType = 0;
    OperationType operationType;
};

struct TableChangesInitialData {
    int objectKey = 0;
    int objectType = 0;
    std::optional<TableNode> actualTable;
    std::vector<ChangeNode> changes;
};

using InitialData = std::variant<ProcedureInitialData, ObjectInitialData, TableChangesInitialData>;

// {"initial_data": ..., "template_name": ...}: the initial data are the
// object's references (and its code-generation settings or changes) over
// {"env": null, "options": {"_REF": "/options"}}. Throws for a name that
// is not UTF-8.
web::json::value BuildEvaluateBody(const std::string& templateName, const InitialData& data);

class Client {
public:
    enum class LogChannelAction { ForwardToStandardError = 0, Collect = 1 };

    // Collected output beyond this keeps only its newest part.
    static constexpr std::size_t collectedOutputLimit = 1024 * 1024;

    Client() = default;
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Prepares the connection to the "TemplateEngine" service, replacing
    // (and so stopping) any earlier one; starts nothing.
    void Connect(const MetadataParameters& parameters, int32_t logLevel, LogChannelAction action);
    // One evaluate request; the future yields the rendered text or throws.
    // Without a connection throws LocalException "evaluate: Not connected to
    // service" and sends nothing.
    std::future<EvaluateResult> Evaluate(const std::string& templateName, const InitialData& data);
    // The gathered error output of the service, which is then empty.
    std::string TakeCollectedOutput();

private:
    void Collect(const char* data, std::size_t length);

    HttpClient::HttpClientFactory clientFactory = HttpClient::CreateRealHttpClient;
    std::unique_ptr<ServiceConnection> connection;
    std::string collectedOutput;
    std::mutex outputMutex;
};

}  // namespace Quorix::TemplateEngine

template <> struct Quorix::HttpClient::ResponseParser<Quorix::TemplateEngine::EvaluateResult> {
    static TemplateEngine::EvaluateResult Parse(const std::string& operation, const ResponseData& response);
};
