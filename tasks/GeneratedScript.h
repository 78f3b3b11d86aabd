#pragma once
// A task's script written into the work directory, and the command line
// that runs it with its standard output and error captured in the audit
// and error files. Scripts of the batch kind are written as POSIX sh.
//
// Secret variables never enter a file nor the scheduler's own environment:
// they travel in ChildEnvironment(), which the caller hands to RunCommand
// together with the command line, so only this script's child sees them.

#include "platform/ChildProcess.h"
#include "tasks/ScriptEnvironment.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The language of a user-defined script type: its run line, in which
// "$SCRIPT_NAME$" stands for the script file, and the file's extension.
struct ScriptLanguage {
    std::string Command;
    std::string FileExtension;
};

struct ScriptFileRequest {
    std::string WorkDirectory;
    // File stem, for example "qxl12j3t4h1".
    std::string BaseName;
    // Appended to a secret variable's name to name the child's copy of it.
    std::string EnvironmentNameSuffix;
    bool IsPowerShell = false;
    // Set for a user-defined script type.
    std::optional<ScriptLanguage> Language;
    const ScriptEnvironment* Variables = nullptr;
    // The script's lines, first to last; nothing once exhausted.
    std::function<std::optional<std::wstring>()> NextLine;
    // The repository's token substitutions for one line (and referenced
    // scripts); lines pass unchanged when not set.
    std::function<std::string(const std::string&)> SubstituteLine;
    bool KeepLineEnds = false;
    // "$QXL_SRCCFG_" + name + "$" tokens are replaced when set.
    const std::vector<SourceConfigField>* SourceConfigFields = nullptr;
};

class GeneratedScript {
public:
    GeneratedScript() = default;
    GeneratedScript(const GeneratedScript&) = delete;
    GeneratedScript& operator=(const GeneratedScript&) = delete;

    // A double quote, the program, a double quote and a blank, then the
    // arguments.
    std::string GetCommandLine() const;
    std::string GetScriptFileName() const { return scriptFile_; }
    std::string GetAuditFileName() const { return auditFile_; }
    std::string GetErrorFileName() const { return errorFile_; }
    std::string GetLanguageScriptFileName() const { return languageScriptFile_; }
    const platform::EnvironmentAdditions& ChildEnvironment() const { return childEnvironment_; }

private:
    friend std::unique_ptr<GeneratedScript> WriteScriptFile(const ScriptFileRequest& request);

    bool isPowerShell_ = false;
    platform::EnvironmentAdditions childEnvironment_;
    std::string scriptFile_;
    std::string program_;
    std::string arguments_;
    std::string auditFile_;
    std::string errorFile_;
    std::string languageScriptFile_;
};

// Writes the script (and, for a user-defined language, its body file).
// Throws std::runtime_error when a file cannot be written, a variable name
// cannot be a shell variable, or PowerShell is asked for but not installed.
std::unique_ptr<GeneratedScript> WriteScriptFile(const ScriptFileRequest& request);

// The text up to its first NUL character.
std::string ToStdString(const std::string& text);
