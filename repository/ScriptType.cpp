/*
 * Turns script type codes into types with a display name and, for user-defined ones, a language
 * key. The first character of a code alone decides its kind, so "W" and "Wx" are both shown as
 * Windows.
 */
#include "repository/ScriptType.h"

#include <utility>

namespace {
char FirstCharacter(const std::string& code)
{
    // Calling front() on an empty string is undefined, so an empty code yields NUL, which the name
    // switch treats as "None".
    return code.empty() ? '\0' : code.front();
}
}  // namespace

ScriptType::ScriptType(std::string code) : code(std::move(code))
{
    // The parameter of the same name has been moved from, so the member must be read through this.
    name = GetScriptTypeName(this->code);
}

bool ScriptType::operator==(const ScriptType& other) const
{
    // The name is not compared: two "X" types with key 5 are equal whatever they are called.
    return code == other.code && languageKeyPresent == other.languageKeyPresent &&
        (!languageKeyPresent || languageKey == other.languageKey);
}

std::string GetScriptTypeName(const std::string& code)
{
    switch (FirstCharacter(code)) {
    case '\0': return "None";
    case 'B': return "Block";
    case 'O': return "OLAP (XML/A)";
    case 'P': return "PowerShell (32-bit)";
    case 'U': return "Unix";
    case 'W': return "Windows";
    case 'X': return "User-defined";
    default: return "Unknown";
    }
}

ScriptType MakeScriptType(const std::string& code, int32_t languageKey, bool languageKeyIsNull,
                          const std::string& languageName)
{
    if (FirstCharacter(code) != 'X')
        return ScriptType(code);
    // Only the letter is kept, so codes "X1" and "X2" with the same language key give equal types.
    ScriptType type("X");
    type.languageKey = languageKeyIsNull ? 0 : languageKey;
    type.languageKeyPresent = true;
    type.name = languageName.empty() ? "Unknown" : languageName;
    return type;
}

ScriptType MakeDefaultScriptType()
{
    return ScriptType();
}

ScriptType MakePowerShellScriptType()
{
    return ScriptType("P");
}

bool IsUserDefinedScriptType(const ScriptType& type)
{
    return FirstCharacter(type.code) == 'X';
}
