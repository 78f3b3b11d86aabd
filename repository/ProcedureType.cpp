#include "repository/ProcedureType.h"

namespace {
constexpr int32_t blockCode = 0;
constexpr int32_t teradataBteqCode = 1;
constexpr int32_t macroCode = 3;

bool HasCode(const std::string& type, int32_t code)
{
    return !type.empty() && ParseProcedureType(type.front()) == code;
}
}  // namespace

std::optional<int32_t> ParseProcedureType(char letter)
{
    switch (letter) {
    case 'B': return 0;
    case 'T': return 1;
    case 'F': return 2;
    case 'M': return 3;
    case 'P': return 4;
    default: return std::nullopt;
    }
}

bool IsBlockProcedureType(const std::string& type)
{
    return HasCode(type, blockCode);
}

bool IsTeradataBteqProcedureType(const std::string& type)
{
    return HasCode(type, teradataBteqCode);
}

bool IsMacroProcedureType(const std::string& type)
{
    return HasCode(type, macroCode);
}
