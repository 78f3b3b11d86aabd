#pragma once

#include <cstdint>
#include <string>

// How a script runs: its type code (empty for none, or one letter: B block,
// O OLAP (XML/A), P PowerShell, U Unix, W Windows, X user-defined script
// language), the script language row of a user-defined type, and the name
// shown for it.
struct ScriptType {
    ScriptType() : ScriptType(std::string()) { }
    // The code, no language key, the built-in name of the code.
    explicit ScriptType(std::string code);

    std::string code;
    int32_t languageKey = 0;
    bool languageKeyPresent = false;
    std::string name;

    const std::string& GetName() const { return name; }

    // Same code, same key presence and, when present, the same key.
    bool operator==(const ScriptType& other) const;
};

// The display name of a type code, by its first character: "None" for an
// empty code, "Unknown" for a letter that names no type.
std::string GetScriptTypeName(const std::string& code);

// The type of a script header read from the repository: a user-defined type
// ("X...") carries its language key (0 when the column was NULL) and name
// ("Unknown" when empty); any other code ignores the language values.
ScriptType MakeScriptType(const std::string& code, int32_t languageKey, bool languageKeyIsNull,
                          const std::string& languageName);

ScriptType MakeDefaultScriptType();
ScriptType MakePowerShellScriptType();
bool IsUserDefinedScriptType(const ScriptType& type);
