#pragma once

#include "common/TemplateType.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quorix::TemplateEngine {
// The template-engine client a repository access object creates on first
// use and owns; the template-engine client library implements it.
class IClientSupport {
public:
    virtual ~IClientSupport() = default;

    // Renders the template for the object with the operation's code ('1',
    // '2', '4', '5' for procedures, '3', '7', '8' for objects; any other
    // throws std::logic_error and sends nothing). True with the text in
    // result; false with the reason in errorMessage, result untouched. Either
    // way the service's error-output lines gathered so far are appended to
    // logLines.
    virtual bool EvaluateSynchronous(const std::string& templateName, int32_t objectKey, int32_t objectType,
                                     const std::string& procedureName, OperationType operationType, std::string& result,
                                     std::string& errorMessage, std::vector<std::string>& logLines) = 0;
};

// Makes the client support a repository access object owns: (the integer
// handed to the engine client's connect, the metadata user name). The
// template-engine client library installs it at start-up.
using ClientSupportMaker = std::function<std::unique_ptr<IClientSupport>(int32_t, const std::string&)>;
void SetClientSupportMaker(ClientSupportMaker maker);
// Null until a maker is installed.
std::unique_ptr<IClientSupport> MakeClientSupport(int32_t connectArgument, const std::string& metaUser);
}  // namespace Quorix::TemplateEngine
