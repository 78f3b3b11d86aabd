#pragma once
// Process-wide constant texts and small tables, each defined once here.
// Hadoop connector names are the only entries that change after start-up.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

inline constexpr const char* CustomDatabaseTypeWord = "Custom";
// Statement separator when the repository defines none.
inline constexpr const char* EndOfStatementDefault = "<EOS>";
// Joins stored script lines.
inline constexpr const char* ScriptLineEndToken = "{QX_EOL}";
inline constexpr const char* ConnectionFlagCreateProcsInTableTgt = "CreateProcsInTableTgt";
inline constexpr const char* ConnectionFlagDoNotCreateIndexes = "DoNotCreateIndexes";
inline constexpr const wchar_t* BearerAuthorisationScheme = L"Bearer";
inline constexpr const char* ApplicationId = "kvt.AppID.NoVersion";

// Options of the Teradata job manager's command line, written in their long
// or short form as the caller's style asks.
struct CommandLineOptionName {
    const wchar_t* longName;
    const wchar_t* shortCode;
};
inline constexpr std::array<CommandLineOptionName, 14> TeradataJobManagerOptions = {{
    {L"meta-dsn", L"OD"},
    {L"meta-user-name", L"OU"},
    {L"meta-password", L"OP"},
    {L"meta-database", L"MD"},
    {L"log-file-name", L"SL"},
    {L"work-dir", L"WD"},
    {L"thread-no", L"TH"},
    {L"job-key", L"JB"},
    {L"job-sequence", L"JS"},
    {L"job-thread-no", L"JT"},
    {L"log-level", L"LL"},
    {L"job-name", L"JN"},
    {L"task-name", L"TN"},
    {L"flag", L"FL"},
}};

// Cube tool programs; a missing obsolete tool is reported as removed rather
// than as a broken installation.
struct CubeToolProgram {
    const char* program;
    bool obsolete;
};
inline constexpr std::array<CubeToolProgram, 3> CubeToolPrograms = {{
    {"QxlCube.exe", true},
    {"QxlCube9.exe", false},
    {"QxlCube10.exe", false},
}};

// Keys of a Hadoop connection's attributes read by the big-data adapter client.
inline constexpr const char* HadoopAttributeHost = "CP_VRN_Host";
inline constexpr const char* HadoopAttributePort = "CP_VRN_Port";
inline constexpr const char* HadoopAttributeContext = "CP_VRN_Context";
inline constexpr const char* HadoopAttributeSqoopBaseTargetDir = "CP_VRN_SqoopBaseTargetDir";

// Tool numbers of the numbered child programs, by analysis-services client
// version ("2012" ... "2019") and by Integration Services version
// ("SSIS 2005" ... "SSIS 2019").
extern const std::map<std::string, int32_t> AnalysisServicesToolVersions;
extern const std::map<std::string, int32_t> IntegrationServicesToolVersions;

// The known Hadoop connectors, code and display name.
struct HadoopConnector {
    const wchar_t* code;
    const wchar_t* displayName;
};
inline constexpr std::array<HadoopConnector, 3> KnownHadoopConnectors = {{
    {L"NoConnector", L"No Connector (Native SSH)"},
    {L"Oracle_OSCH", L"Oracle SQL Connector for HDFS"},
    {L"Oracle_OLH", L"Oracle Loader for Hadoop"},
}};

// The process-wide Hadoop connector maps: empty until the scheduler fills
// them with the known connectors (InitHadoopConnectorNames) when it connects
// to the repository; safe to use from any thread.
void InitHadoopConnectorNames();
void RegisterHadoopConnector(const std::wstring& code, const std::wstring& displayName);
std::optional<std::wstring> HadoopConnectorDisplayName(const std::wstring& code);
std::optional<std::wstring> HadoopConnectorCode(const std::wstring& displayName);

// The last error of parsing a Hadoop connection's attributes on this thread
// (empty when none); each thread keeps its own.
std::wstring& LastHadoopAttributeError();
