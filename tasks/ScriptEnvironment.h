#pragma once
// The named variables ("QXL_" + name) a task's script sees: collected in
// order before the script is written, turned into the script's prologue by
// the script-file writer. Secret values (user names, passwords, encrypted or
// masked connection properties) never enter a file; they reach the script's
// own child process only.
//
// Builders never fail on missing data: an empty record field gives an empty
// variable, and connection details that cannot be looked up stay empty.
// Connection details (server, port, database, user, password) come from the
// thread's target operations, on a copy of the connection record where a
// builder needs another database identity. The callers pass what the
// builders need of the scheduler's settings.

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

class CQxlMetaCom;
struct structQxlConnection;
struct structQxlLoadTable;
struct structQxlObject;
struct structQxlTarget;

namespace Quorix::TargetAccess {
class ITargetOperations;
}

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
    using TargetOperations = Quorix::TargetAccess::ITargetOperations;

    // Appends at the end; a name added twice is kept twice (the later
    // assignment wins in the running script).
    void Add(ScriptVariable variable);
    const std::list<ScriptVariable>& Variables() const { return variables_; }
    // The value of the last entry of that exact name; empty when none.
    std::string LastValue(const std::string& name) const;

    // QXL_SERVER, QXL_DATABASE, QXL_METABASE (the configured metadata
    // database followed by ".", empty without one), QXL_USER and QXL_PWD
    // (secret).
    void AddServerVariables(const std::string& server, const std::string& database, const std::string& metadataDatabase,
                            const std::string& user, const std::string& password);
    // QXL_META_*: the repository's own (data-warehouse) connection.
    // metadataDatabase is the configured metadata database name (as for
    // AddServerVariables); repositoryUser and repositoryPassword are the
    // configured repository login in plain text, used when the connection
    // has neither a Teradata wallet user nor an administrator user.
    void AddMetaVariables(const structQxlConnection& repositoryConnection, TargetOperations& targetOperations,
                          const std::string& metadataDatabase, const std::string& repositoryUser,
                          const std::string& repositoryPassword);
    // QXL_PARAM + suffix for each repository parameter whose name starts
    // with the object's parent-table name when set, else its name.
    void AddParameterVariables(const structQxlObject& object, CQxlMetaCom& repository);
    void AddJobVariables(int32_t sequence, int32_t jobKey, const std::string& jobName, int32_t taskKey,
                         const std::string& taskName);
    // QXL_BINDIR (when the program's directory is known) and QXL_WORKDIR.
    void AddDirectoryVariables(const std::string& workDirectory);
    // QXL_EXP_*, QXL_TEMP_DB and QXL_SRC_* of an export script: the export,
    // the object it exports and that object's connection.
    void AddExportVariables(const structQxlObject& exportObject, const structQxlObject& sourceObject,
                            const structQxlConnection& sourceConnection, TargetOperations& targetOperations);
    // QXL_SRC_* of a source connection of type "D" or "O"; loadTable is
    // null unless the task's object is a load table.
    void AddSourceVariables(const structQxlLoadTable* loadTable, const structQxlConnection& sourceConnection,
                            TargetOperations& targetOperations);
    // QXL_LOAD_*, QXL_TEMP_DB and QXL_TGT_* of the task's object and its
    // target; loadTable is null unless the object is a load table.
    void AddTargetVariables(const structQxlObject& object, const structQxlTarget& target,
                            const structQxlLoadTable* loadTable, TargetOperations& targetOperations);
    void AddEmptyTargetVariables(const std::string& user, const std::string& password);
    void AddEmptyExportAndSourceVariables(const std::string& user, const std::string& password);
    // The export and source variables of a source connection of type "Z":
    // its data source, database id and chosen login, nothing looked up.
    void AddConnectionSourceVariables(const structQxlConnection& connection);
    // QXL_SRCCFG_ + name for each field marked for scripts; a value stored
    // with "quorix" encryption is descrambled by the repository access
    // object (empty when it cannot be).
    void AddSourceConfigVariables(const std::vector<SourceConfigField>& fields, CQxlMetaCom& repository,
                                  const std::set<std::wstring>& maskedNames);

private:
    void AddPlain(const std::string& name, const std::string& value) { Add({name, value, false}); }
    void AddSecret(const std::string& name, const std::string& value) { Add({name, value, true}); }

    std::list<ScriptVariable> variables_;
};
