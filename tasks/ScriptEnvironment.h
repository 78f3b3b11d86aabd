#pragma once
// The named variables ("QXL_" + name) a task's script sees: collected in
// order before the script is written, turned into the script's prologue by
// the script-file writer. Secret values (user names, passwords, encrypted or
// masked connection properties) never enter a file; they reach the script's
// own child process only.
//
// The builders that need a repository connection's details, the target
// operations or a connection's UI configuration (meta, source, target,
// export and connection-property variables) are added by the callers that
// have those services, through Add().

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ScriptVariable {
    std::string Name;
    std::string Value;
    bool Secret = false;
};

// One connection property prepared for a script; Encryption is "none",
// "quorix" or "external".
struct SourceConfigField {
    std::wstring Name;
    std::wstring Value;
    std::wstring Encryption;
    bool setEnvVarForScripts = false;
};

class ScriptEnvironment {
public:
    // Appends at the end; a name added twice is kept twice (the later
    // assignment wins in the running script).
    void Add(ScriptVariable variable);
    const std::list<ScriptVariable>& Variables() const { return variables_; }
    // The value of the last entry of that exact name; empty when none.
    std::string LastValue(const std::string& name) const;

    // QXL_SERVER, QXL_DATABASE, QXL_METABASE, QXL_USER and QXL_PWD (secret).
    void AddServerVariables(const std::string& server, const std::string& database,
                            const std::string& metadataDatabase, const std::string& user, const std::string& password);
    // QXL_PARAM + suffix for each parameter whose name starts with the base
    // name (the object's parent-table name when set, else its name); the
    // map holds the parameters the repository matched, by name.
    void AddParameterVariables(const std::string& baseName, const std::map<std::string, std::string>& parameters);
    void AddJobVariables(int32_t sequence, int32_t jobKey, const std::string& jobName, int32_t taskKey,
                         const std::string& taskName);
    // QXL_BINDIR (when the program's directory is known) and QXL_WORKDIR.
    void AddDirectoryVariables(const std::string& workDirectory);
    void AddEmptyTargetVariables(const std::string& user, const std::string& password);
    void AddEmptyExportAndSourceVariables(const std::string& user, const std::string& password);
    // QXL_SRCCFG_ + name for each field marked for scripts. descramble turns
    // a value stored with "quorix" encryption into plain text.
    template <typename Descramble>
    void AddSourceConfigVariables(const std::vector<SourceConfigField>& fields, Descramble descramble,
                                  const std::set<std::wstring>& maskedNames);

private:
    void AddPlain(const std::string& name, const std::string& value) { Add({name, value, false}); }
    void AddSecret(const std::string& name, const std::string& value) { Add({name, value, true}); }
    void AddSourceConfigVariable(const SourceConfigField& field, const std::wstring& value, bool secret);

    std::list<ScriptVariable> variables_;
};

template <typename Descramble>
void ScriptEnvironment::AddSourceConfigVariables(const std::vector<SourceConfigField>& fields, Descramble descramble,
                                                 const std::set<std::wstring>& maskedNames)
{
    for (const SourceConfigField& field : fields) {
        if (!field.setEnvVarForScripts) {
            continue;
        }
        if (field.Encryption == L"quorix") {
            AddSourceConfigVariable(field, descramble(field.Value), true);
        } else {
            AddSourceConfigVariable(field, field.Value, maskedNames.count(field.Name) > 0);
        }
    }
}
