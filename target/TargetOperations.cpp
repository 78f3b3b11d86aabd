#include "target/TargetOperations.h"

#include "repository/CQxlMetaCom.h"

#include <thread>

namespace Quorix::TargetAccess {
namespace {
constexpr size_t sqlStateCapacity = 255;
constexpr size_t diagnosticCapacity = 511;
}  // namespace

TargetClock SystemTargetClock()
{
    return {
        .tickMs =
            [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
            },
        .sleep = [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
    };
}

TargetOperations::TargetOperations(IView* view, TargetClock clock) : view(view), clock_(std::move(clock))
{
}

TargetOperations::~TargetOperations()
{
    for (int entry = 0; entry < poolSize; ++entry)
        CloseConnection(entry);
}

bool TargetOperations::TakeNextOutput(bool& more, std::string& piece)
{
    piece.clear();
    more = true;
    const size_t marker = outputText.find(statementMarker);
    if (marker == std::string::npos) {
        piece = outputText;
        more = false;
    } else {
        piece = outputText.substr(0, marker);
        outputText.erase(0, marker + statementMarker.size());
    }
    if (outputText.empty())
        more = false;
    return outputText.empty();
}

void TargetOperations::TakeMetaError()
{
    if (metaCom == nullptr)
        return;
    const CQxlMetaCom::OdbcFailure failure = metaCom->LastFailure();
    lastStatement = failure.lastSql;
    lastErrorText = failure.lastErrorText;
    lastReturnCode = failure.lastReturnCode;
    sqlState = failure.sqlState.substr(0, sqlStateCapacity);
    diagnosticMessage = failure.errorMessage.substr(0, diagnosticCapacity);
    messageLength = failure.errorMessageLength;
    nativeError = failure.nativeError;
    diagnosticReturnCode = failure.diagnosticReturnCode;
}

bool TargetOperations::RepositoryReadWorked(RepositoryRead read)
{
    if (read == RepositoryRead::Failed)
        TakeMetaError();
    return read == RepositoryRead::Read;
}

void TargetOperations::AppendOutput(const std::string& text)
{
    outputText += text;
    outputText += statementMarker;
}

void TargetOperations::ClearDiagnostics()
{
    lastReturnCode = 0;
    sqlState.clear();
    diagnosticMessage.clear();
    messageLength = 0;
    nativeError = 0;
    diagnosticReturnCode = 0;
}

structQxlTask TargetOperations::CurrentTask() const
{
    return view != nullptr ? view->GetJobContext() : structQxlTask {};
}

}  // namespace Quorix::TargetAccess
