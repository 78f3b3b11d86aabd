#include "target/sql/TargetNames.h"

namespace Quorix::TargetAccess {
namespace {
bool IsNameCharacter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
        c == '#' || c == '@' || c >= 0x80;
}

// The length of the part at the start of text, or npos when it is not one.
size_t PartLength(std::string_view text)
{
    if (!text.empty() && (text[0] == '"' || text[0] == '[')) {
        const char close = text[0] == '"' ? '"' : ']';
        const size_t end = text.find(close, 1);
        return end == std::string_view::npos ? std::string_view::npos : end + 1;
    }
    size_t length = 0;
    while (length < text.size() && IsNameCharacter(static_cast<unsigned char>(text[length])))
        ++length;
    return length;
}
}  // namespace

std::string BracketIdentifier(std::string_view name)
{
    std::string quoted = "[";
    for (const char c : name) {
        quoted += c;
        if (c == ']')
            quoted += c;
    }
    return quoted + "]";
}

bool IsSafeObjectName(std::string_view name)
{
    if (name.empty())
        return false;
    for (;;) {
        const size_t length = PartLength(name);
        if (length == std::string_view::npos)
            return false;
        name.remove_prefix(length);
        if (name.empty())
            return true;
        if (name[0] != '.')
            return false;
        name.remove_prefix(1);
    }
}

}  // namespace Quorix::TargetAccess
