/*
 * Starts an external program for one object and turns its two log files into a result.
 * MakeTabularTool copies the process's repository settings into the tool; Run then checks them,
 * makes a temporary folder, builds the command, starts the child and reads the logs once it has
 * ended or been killed. Repository values other than the database type travel in the child's
 * environment, while the command line carries markers for them. Results gather in public members
 * that Run does not reset at its start, so a tool object serves one run.
 */
#include "target/MsasTabularTool.h"

#include "common/DsnArchitecture.h"
#include "common/EnvironmentMarker.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/ResultFiles.h"
#include "common/ToolVersions.h"
#include "platform/ChildProcess.h"
#include "platform/ProgramFile.h"

#include <chrono>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace {

std::string ProgramFolder()
{
    const auto path = platform::ProgramPath();
    if (!path || path->find('/') == std::string::npos)
        return "";
    // The slash is kept, so a program name can be appended directly: /opt/app/sched gives
    // /opt/app/.
    return path->substr(0, path->rfind('/') + 1);
}

// A folder only this user can enter, for one run's logs.
std::filesystem::path MakePrivateFolder()
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    // mkdtemp replaces the six X characters in place, so it needs the string's own writable
    // buffer, and it creates the folder with mode 0700. When the system's temporary path cannot be
    // read, /tmp is used.
    std::string pattern = ((error ? std::filesystem::path("/tmp") : temporary) / "qxl_tabular_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return pattern;
}

std::string LogFileName(const std::string& objectName, const char* extension)
{
    // The milliseconds are cut to 32 bits, a range passed after about 24.8 days, so the number in
    // the name may be negative. It need not be unique, since the folder belongs to one run and the
    // extension tells the two logs apart.
    const auto ticks =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return Format("qxl_tabular_%s_%d.%s", objectName.c_str(), static_cast<int32_t>(ticks), extension);
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    // Splits at white space alone; quotes do not hold an argument with a space together.
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Removes the run's folder on every way out.
struct FolderRemoval {
    std::filesystem::path folder;
    ~FolderRemoval()
    {
        // The error code overload keeps the destructor from throwing on a file system error. An
        // empty folder, left when MakePrivateFolder throws, removes nothing.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

}  // namespace

// The object and the target are kept as references, so both must outlive the tool.
MsasTabularTool::MsasTabularTool(const structQxlObject& object, const structQxlTarget& target)
    : programDirectory(ProgramFolder()), object(object), target(target)
{
}

MsasTabularTool MakeTabularTool(const structQxlObject& object, const structQxlTarget& target)
{
    MsasTabularTool tool(object, target);
    const auto settings = GetMetaSettings();
    tool.metaDsn = settings->MetaDsn;
    tool.metaUser = settings->MetaUser;
    tool.metaPassword = settings->MetaPassword;
    tool.metaDatabase = settings->MetaDatabase;
    tool.metaQualifier = settings->MetaSchema;
    tool.metaDatabaseType = settings->MetaDatabaseType;
    tool.dsnArchitecture = settings->MetaDsnArchitecture;
    return tool;
}

std::string MsasTabularTool::ProgramName() const
{
    const int version = GetMsasToolVersion(target.connection.attributes.msasDbClientVersion);
    return Format("QxlTab%d", version >= 1 ? version : 11);
}

std::vector<std::string> MsasTabularTool::BuildCommand(const std::string& auditPath,
                                                       const std::string& detailPath) const
{
    std::vector<std::string> command = {
        programDirectory + ProgramName(),
        "--environment-meta-options",
        "--meta-dsn=" + MakeEnvironmentMarker(MetaEnvDsn),
        "--meta-database=" + MakeEnvironmentMarker(MetaEnvDatabase),
        "--meta-schema=" + MakeEnvironmentMarker(MetaEnvSchema),
        "--meta-db-type=" + std::to_string(metaDatabaseType),
        "--audit-log=" + auditPath,
        "--detail-log=" + detailPath,
    };
    // An empty user or password leaves its option out, though Run still sets the variable in the
    // environment.
    if (!metaUser.empty())
        command.push_back("--meta-user=" + MakeEnvironmentMarker(MetaEnvUser));
    if (!metaPassword.empty())
        command.push_back("--meta-password=" + MakeEnvironmentMarker(MetaEnvPassword));
    command.push_back("--meta-dsn-arch=" + MakeEnvironmentMarker(MetaEnvDsnArchitecture));
    return command;
}

int32_t MsasTabularTool::Run(const std::string& operationArguments, int32_t waitLimitMilliseconds)
{
    if (object.name.empty() || metaDsn.empty() || metaDatabaseType == -1)
        return 2;
    std::error_code error;
    const std::filesystem::path program = programDirectory + ProgramName();
    if (!std::filesystem::exists(program, error) || std::filesystem::is_directory(program, error))
        return 3;

    // Declared before the child process and so destroyed after it: the folder exists for as long
    // as the program may write its logs.
    FolderRemoval logs;
    try {
        logs.folder = MakePrivateFolder();
    } catch (const std::system_error& failure) {
        waitError = static_cast<uint32_t>(failure.code().value());
        return 1;
    }
    const std::string detailPath = (logs.folder / LogFileName(object.name, "err")).string();
    const std::string auditPath = (logs.folder / LogFileName(object.name, "aud")).string();
    std::vector<std::string> command = BuildCommand(auditPath, detailPath);
    for (auto& word : Words(operationArguments))
        command.push_back(std::move(word));
    command.push_back(object.name);
    const platform::EnvironmentAdditions environment = {
        {MetaEnvDsn, metaDsn},           {MetaEnvUser, metaUser},
        {MetaEnvPassword, metaPassword}, {MetaEnvSchema, metaQualifier},
        {MetaEnvDatabase, metaDatabase}, {MetaEnvDsnArchitecture, ArchitectureToString(dsnArchitecture)},
    };

    // A failed wait does not return at once: the flag lets the logs be read first and turns the
    // answer into 1 at the end. A timeout leaves it false, so a readable audit log then gives 0.
    bool waitFailed = false;
    try {
        platform::ChildProcess child(command, environment);
        int errorCode = 0;
        switch (child.Wait(std::chrono::milliseconds(waitLimitMilliseconds), nullptr, &errorCode)) {
        case platform::ChildProcess::WaitResult::Exited: exitCode = child.ExitCode().value_or(0); break;
        case platform::ChildProcess::WaitResult::TimedOut:
            child.Kill();
            detailLines.push_back(
                Format("The Quorix MSAS Tabular executable did not finish within %d ms and was stopped.",
                       waitLimitMilliseconds));
            break;
        case platform::ChildProcess::WaitResult::Failed:
        case platform::ChildProcess::WaitResult::OtherSignalled:
            waitFailed = true;
            waitError = static_cast<uint32_t>(errorCode);
            child.Kill();
            break;
        }
    } catch (const std::system_error&) {
        return 1;
    }

    if (!ReadResultFile(auditPath, resultCode, resultMessage, &auditLines, false)) {
        auditLines.push_back(Format("Unable to open the audit file \"%s\"", auditPath.c_str()));
        return 1;
    }
    std::vector<std::string> details;
    ReadFileLines(detailPath, details);
    // Put in front, so a timeout note already in detailLines follows the program's own lines: a
    // file with A and B gives A, B, note.
    detailLines.insert(detailLines.begin(), details.begin(), details.end());
    return waitFailed ? 1 : 0;
}
