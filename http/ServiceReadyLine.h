#pragma once
// The one line a local service program writes when it is ready:
// {"success", "message", "token"}.

#include <string>

namespace Quorix {

struct ServiceReply {
    bool success = false;
    std::wstring message;
    std::wstring token;
};

// The ready line (UTF-8) as a reply; all three members are required with
// their types. Throws the JSON library's error otherwise.
ServiceReply ParseServiceReply(const std::string& line);

}  // namespace Quorix
