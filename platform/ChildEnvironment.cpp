#include "platform/ChildEnvironment.h"

extern char** environ;

namespace platform {

std::vector<std::string> BuildEnvironment(const EnvironmentAdditions& additions)
{
    std::vector<std::string> block;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [addName, value] : additions) {
            replaced = replaced || addName == name;
        }
        if (!replaced) {
            block.push_back(std::move(text));
        }
    }
    for (const auto& [name, value] : additions) {
        block.push_back(name + "=" + value);
    }
    return block;
}

}  // namespace platform
