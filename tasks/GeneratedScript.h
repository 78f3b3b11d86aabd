#pragma once
// A task's script written into the work directory, and the command line
// that runs it with its standard output and error captured in the audit
// and error files. Scripts of the batch kind are written as POSIX sh.
//
// Secret variables never enter a file nor the scheduler's own environment:
// they travel in ChildEnvironment(), which the caller hands to RunCommand
// together with the command line, so only this script's child sees them.
// So do the values of repository parameters that a sh script takes through
// references to variables (ShellValueContext).

#include "platform/ChildProcess.h"
#include "repository/ScriptType.h"
#include "tasks/ScriptEnvironment.h"
#include "tasks/ScriptLineSource.h"

#include <memory>
#include <string>
#include <vector>

class CQxlMetaCom;
struct structQxlObject;

namespace Quorix::Dao {
class IScriptLanguageTable;
}

struct ScriptFileRequest {
    std::string WorkDirectory;
    // File stem, for example "qxl12j3t4h1".
    std::string BaseName;
    // Appended to a secret variable's name to name the child's copy of it,
    // for example "_12_3" for sequence 12 on job slot 3.
    std::string EnvironmentNameSuffix;
    // PowerShell exactly when equal to MakePowerShellScriptType(); a
    // user-defined type runs its language's command on a body file.
    ScriptType Type;
    // When set, every line goes through the repository's substitutions for
    // this object; otherwise through those named by the variables
    // QXL_LOAD_TABLE, QXL_EXP_NAME and QXL_TASK_NAME.
    const structQxlObject* Object = nullptr;
    const ScriptEnvironment* Variables = nullptr;
    // Called once; its lines are read from first to last.
    ScriptLineSource Lines;
    // Needed for user-defined script types only.
    Quorix::Dao::IScriptLanguageTable* Languages = nullptr;
    // Required: substitutions and referenced host scripts.
    CQxlMetaCom* MetaCom = nullptr;
    // False: each line loses its trailing line breaks and gets one "\n".
    bool KeepLineEnds = false;
    // "$QXL_SRCCFG_" + name + "$" tokens are replaced, by the values as
    // stored, only for a "Z" connection with fields.
    bool ZConnection = false;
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

// Writes the script (for a user-defined language also its body file, and
// any referenced host scripts). Throws std::invalid_argument without a
// repository access object (or, for a user-defined type, a script-language
// table); ScriptFileError (a std::runtime_error) when a file cannot be
// created or written in full; std::runtime_error when the script language
// does not exist, a variable name cannot be a shell variable, or
// PowerShell is asked for but not installed; std::bad_function_call
// without a line source; the data-access library's exceptions when the
// lines cannot be read.
std::unique_ptr<GeneratedScript> WriteScriptFile(const ScriptFileRequest& request);

// The text up to its first NUL character.
std::string ToStdString(const std::string& text);
