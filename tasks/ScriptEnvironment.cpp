#include "tasks/ScriptEnvironment.h"

#include "common/TextConversion.h"
#include "platform/ProgramFile.h"
#include "repository/CQxlMetaCom.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsQuorixEncryption(const std::wstring& encryption)
{
    const std::wstring expected = L"quorix";
    return std::equal(encryption.begin(), encryption.end(), expected.begin(), expected.end(),
                      [](wchar_t a, wchar_t b) { return (a >= L'A' && a <= L'Z' ? a - L'A' + L'a' : a) == b; });
}

// The repository matches names with LIKE, where "_" stands for any
// character; only names that really begin with the base name count.
bool BeginsWithAnyCase(const std::string& name, const std::string& prefix)
{
    return name.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), name.begin(),
                   [](unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); });
}

}  // namespace

void ScriptEnvironment::Add(ScriptVariable variable)
{
    variables_.push_back(std::move(variable));
}

std::string ScriptEnvironment::LastValue(const std::string& name) const
{
    for (auto entry = variables_.rbegin(); entry != variables_.rend(); ++entry) {
        if (entry->Name == name) {
            return entry->Value;
        }
    }
    return {};
}

void ScriptEnvironment::AddServerVariables(const std::string& server, const std::string& database,
                                           const std::string& metadataDatabase, const std::string& user,
                                           const std::string& password)
{
    AddPlain("QXL_SERVER", server);
    AddPlain("QXL_DATABASE", database);
    AddPlain("QXL_METABASE", metadataDatabase.empty() ? std::string() : metadataDatabase + ".");
    AddSecret("QXL_USER", user);
    AddSecret("QXL_PWD", password);
}

void ScriptEnvironment::AddParameterVariables(const structQxlObject& object, CQxlMetaCom& repository)
{
    const std::string& baseName = object.parentName.empty() ? object.name : object.parentName;
    int32_t counter = 0;
    for (const auto& [name, value] : repository.GetParametersLike(baseName + "%")) {
        if (!BeginsWithAnyCase(name, baseName)) {
            continue;
        }
        std::string suffix = name.size() > baseName.size() ? name.substr(baseName.size()) : std::to_string(counter++);
        AddPlain("QXL_PARAM" + suffix, value);
    }
}

void ScriptEnvironment::AddJobVariables(int32_t sequence, int32_t jobKey, const std::string& jobName, int32_t taskKey,
                                        const std::string& taskName)
{
    AddPlain("QXL_SEQUENCE", std::to_string(sequence));
    AddPlain("QXL_JOB_KEY", std::to_string(jobKey));
    AddPlain("QXL_JOB_NAME", jobName);
    AddPlain("QXL_TASK_KEY", std::to_string(taskKey));
    AddPlain("QXL_TASK_NAME", taskName);
}

void ScriptEnvironment::AddDirectoryVariables(const std::string& workDirectory)
{
    if (std::optional<std::string> program = platform::ProgramPath()) {
        size_t separator = program->rfind('/');
        AddPlain("QXL_BINDIR",
                 separator == std::string::npos || separator == 0 ? *program : program->substr(0, separator + 1));
    }
    AddPlain("QXL_WORKDIR", workDirectory);
}

void ScriptEnvironment::AddEmptyTargetVariables(const std::string& user, const std::string& password)
{
    for (const char* name : {"QXL_LOAD_FULLNAME", "QXL_LOAD_TABLE", "QXL_LOAD_SCHEMA", "QXL_LOAD_DB", "QXL_TEMP_DB",
                             "QXL_TGT_DSN", "QXL_TGT_SERVER", "QXL_TGT_DBPORT", "QXL_TGT_DBID"}) {
        AddPlain(name, "");
    }
    AddSecret("QXL_TGT_USER", user);
    AddSecret("QXL_TGT_PWD", password);
    AddPlain("QXL_TGT_DSN_ARCH", "32");
}

void ScriptEnvironment::AddEmptyExportAndSourceVariables(const std::string& user, const std::string& password)
{
    for (const char* name : {"QXL_EXP_NAME", "QXL_EXP_FULLNAME", "QXL_EXP_SIMPLENAME", "QXL_EXP_TABLE",
                             "QXL_EXP_SCHEMA", "QXL_EXP_DB", "QXL_TEMP_DB", "QXL_SRC_DSN", "QXL_SRC_SERVER",
                             "QXL_SRC_DBPORT", "QXL_SRC_DBID", "QXL_SRC_DB", "QXL_SRC_SCHEMA"}) {
        AddPlain(name, "");
    }
    AddSecret("QXL_SRC_USER", user);
    AddSecret("QXL_SRC_PWD", password);
    AddPlain("QXL_SRC_DSN_ARCH", "32");
}

void ScriptEnvironment::AddSourceConfigVariables(const std::vector<SourceConfigField>& fields, CQxlMetaCom& repository,
                                                 const std::set<std::wstring>& maskedNames)
{
    for (const SourceConfigField& field : fields) {
        if (!field.setEnvVarForScripts) {
            continue;
        }
        const std::string name = "QXL_SRCCFG_" + ToUtf8(field.Name);
        // Encryption names are accepted in any letter case, so a scrambled
        // value is never taken for a plain one.
        if (IsQuorixEncryption(field.Encryption)) {
            AddSecret(name, repository.DescramblePassword(ToUtf8(field.Value)).value_or(std::string()));
        } else {
            Add({name, ToUtf8(field.Value), maskedNames.count(field.Name) > 0});
        }
    }
}
