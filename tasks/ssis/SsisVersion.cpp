#include "tasks/ssis/SsisVersion.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/ToolVersions.h"
#include "repository/ObjectLookupReads.h"
#include "tasks/childprogram/OwnRepositoryConnection.h"

namespace {

constexpr std::int32_t UnreachableVersion = -1;
constexpr std::int32_t UnreadableVersion = 10;

}  // namespace

SsisVersion GetSsisVersion(const MetaConnectionSettings& settings,
                           const std::function<void(int level, const std::string& text)>& log)
{
    log(LogLevel::Trace, "Checking SSISVersion for Load");
    OwnRepositoryConnection connection;
    if (!connection.Open(settings) || !connection.AllocateStatement()) {
        const Quorix::Rdbms::SessionError& error = connection.Error();
        log(LogLevel::Error, Format("ODBC Connection Error. %s. %s", error.state.c_str(), error.message.c_str()));
        return {UnreachableVersion, 0};
    }
    SessionRead read(connection.Statement());
    const SessionRows<SsisVersionRow> rows = ReadSsisVersion(read, settings);
    if (rows.failure) {
        const Quorix::Rdbms::SessionError& error = rows.failure->error;
        const char* what =
            rows.failure->step == SessionStep::Execute ? "SSIS Version lookup error" : "SSIS Version fetch error";
        log(LogLevel::Error, Format("%s. %s. %s", what, error.state.c_str(), error.message.c_str()));
        return {UnreadableVersion, 0};
    }
    std::string versionName;
    SsisVersion result;
    if (!rows.rows.empty()) {
        versionName = rows.rows.back().versionName;
        result.architecture = rows.rows.back().architecture == "64" ? 1 : 0;
    }
    result.toolVersion = GetSsisToolVersion(versionName);
    log(LogLevel::Trace, Format("Version for SSIS is %d", result.toolVersion));
    return result;
}
