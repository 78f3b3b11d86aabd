#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Quorix::TemplateEngine {
// The template-engine client a repository access object creates on first
// use and owns; the template-engine client library implements it.
class IClientSupport {
public:
    virtual ~IClientSupport() = default;
};

// Makes the client support a repository access object owns: (the integer
// handed to the engine client's connect, the metadata user name). The
// template-engine client library installs it at start-up.
using ClientSupportMaker = std::function<std::unique_ptr<IClientSupport>(int32_t, const std::string&)>;
void SetClientSupportMaker(ClientSupportMaker maker);
// Null until a maker is installed.
std::unique_ptr<IClientSupport> MakeClientSupport(int32_t connectArgument, const std::string& metaUser);
}  // namespace Quorix::TemplateEngine
