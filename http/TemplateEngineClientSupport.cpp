/*
 * Wraps the asynchronous Client in a blocking call that reports failure by a flag and a message.
 * Construction connects with the process's settings. Each evaluation then picks the kind of
 * initial data from the operation code, waits for the future and moves the output collected so far
 * into the caller's log lines.
 */
#include "http/TemplateEngineClientSupport.h"

#include "common/MetaConnectionSettings.h"
#include "http/Utf8Text.h"

#include <stdexcept>

namespace Quorix::TemplateEngine {

class ClientSupport::Impl {
public:
    Impl(int32_t logLevel, const std::string& userName)
    {
        const auto settings = GetMetaSettings();
        MetadataParameters parameters;
        parameters.dsn = HttpClient::WideFromUtf8(settings->MetaDsn);
        parameters.user = HttpClient::WideFromUtf8(settings->MetaUser);
        parameters.password = HttpClient::WideFromUtf8(settings->MetaPassword);
        parameters.schema = HttpClient::WideFromUtf8(settings->MetaSchema);
        parameters.database = HttpClient::WideFromUtf8(settings->MetaDatabase);
        parameters.databaseType = settings->MetaDatabaseType;
        parameters.dsnArchitecture = settings->MetaDsnArchitecture;
        parameters.qxUser = HttpClient::WideFromUtf8(userName);
        // Collect is required: with forwarding, TakeCollectedOutput would have nothing to give and
        // the log lines would stay empty.
        client.Connect(parameters, logLevel, Client::LogChannelAction::Collect);
    }

    // Runs the action; its failure becomes errorMessage and false. The
    // service's output lines are appended either way.
    template <class Action>
    bool InvokeTemplateClientHelper(std::string& errorMessage, std::vector<std::string>& logLines, Action action)
    {
        // The work sits in a destructor so that it runs on both returns, and also when an
        // exception not derived from std::exception passes through.
        struct AppendOutput {
            Client& client;
            std::vector<std::string>& lines;
            ~AppendOutput() { AppendOutputLines(client.TakeCollectedOutput(), lines); }
        } appendOutput {client, logLines};
        try {
            action(client);
        } catch (const std::exception& error) {
            errorMessage = error.what();
            return false;
        }
        // On success errorMessage keeps whatever the caller had in it.
        return true;
    }

    Client client;
};

ClientSupport::ClientSupport(int32_t logLevel, const std::string& userName)
    : impl(std::make_unique<Impl>(logLevel, userName))
{
}

// Defined here because unique_ptr needs the complete Impl to delete it.
ClientSupport::~ClientSupport() = default;

bool ClientSupport::EvaluateSynchronous(const std::string& templateName, int32_t objectKey, int32_t objectType,
                                        const std::string& procedureName, OperationType operationType,
                                        std::string& result, std::string& errorMessage,
                                        std::vector<std::string>& logLines)
{
    // Only the low byte chooses the case, so 0x33 counts as '3'; operationType itself goes into
    // the data unmasked.
    const char code = static_cast<char>(operationType.code & 0xFF);
    InitialData data;
    switch (code) {
    case '1':
    case '2':
    case '4':
    case '5': data = ProcedureInitialData {operationType, objectKey, objectType, procedureName}; break;
    // These operations send no procedure name, so the argument is ignored.
    case '3':
    case '7':
    case '8': data = ObjectInitialData {objectKey, objectType, operationType}; break;
    // Thrown outside the helper, so it reaches the caller as an exception, not as false with a
    // message.
    default: throw std::logic_error(std::string("Invalid operation type: ") + code);
    }
    return impl->InvokeTemplateClientHelper(errorMessage, logLines, [&](Client& client) {
        // get() blocks and rethrows a failed request inside the helper's try, so result changes
        // only on success.
        const EvaluateResult rendered = client.Evaluate(templateName, data).get();
        // Without a NUL, find gives npos and the whole text is kept.
        result = rendered.text.substr(0, rendered.text.find('\0'));
    });
}

void AppendOutputLines(const std::string& output, std::vector<std::string>& lines)
{
    const std::string text = output.substr(0, output.find('\0'));
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        // For a line that is empty or all carriage returns, npos + 1 wraps to 0 and the whole line
        // is erased; it is still added, as an empty one.
        line.erase(line.find_last_not_of('\r') + 1);
        lines.push_back(std::move(line));
    }
    // Output ending in a line feed leaves start at the size, so "a\r\n" gives just "a". An
    // unfinished last line keeps its carriage returns.
    if (start < text.size())
        lines.push_back(text.substr(start));
}

void InstallClientSupportMaker()
{
    // Each call of the maker gives a new ClientSupport with its own connection.
    SetClientSupportMaker([](int32_t logLevel, const std::string& userName) -> std::unique_ptr<IClientSupport> {
        return std::make_unique<ClientSupport>(logLevel, userName);
    });
}

}  // namespace Quorix::TemplateEngine
