#include "tasks/ssis/SsisVersion.h"

#include <vector>

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/LogLevel.h"
#include "common/ToolVersions.h"
#include "tasks/childprogram/OwnRepositoryConnection.h"

using namespace Quorix::Odbc;

namespace {

constexpr SQLLEN TextCapacity = 4001;
constexpr std::int32_t UnreachableVersion = -1;
constexpr std::int32_t UnreadableVersion = 10;

bool Succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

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
    Quorix::Rdbms::SessionStatement& statement = connection.Statement();
    const std::string query = "SELECT ta_text_1, ta_text_4 FROM " +
        (settings.MetaDatabaseType == DatabaseType::Db2 ? settings.MetaSchema : std::string()) +
        "qx_table_attributes WHERE ta_obj_key = 0  AND   ta_type = 'M'   " + settings.MetaStatementTerminator;
    std::vector<char> name(TextCapacity, '\0');
    std::vector<char> bits(TextCapacity, '\0');
    SQLLEN nameIndicator = 0;
    SQLLEN bitsIndicator = 0;
    statement.BindColumn(1, SQL_C_CHAR, name.data(), TextCapacity, &nameIndicator);
    statement.BindColumn(2, SQL_C_CHAR, bits.data(), TextCapacity, &bitsIndicator);
    if (!Succeeded(statement.ExecuteDirect(query))) {
        const Quorix::Rdbms::SessionError error = statement.Error();
        log(LogLevel::Error, Format("SSIS Version lookup error. %s. %s", error.state.c_str(), error.message.c_str()));
        return {UnreadableVersion, 0};
    }
    std::string versionName;
    SsisVersion result;
    for (;;) {
        const SQLRETURN rc = statement.Fetch();
        if (rc == SQL_NO_DATA)
            break;
        if (!Succeeded(rc)) {
            const Quorix::Rdbms::SessionError error = statement.Error();
            log(LogLevel::Error,
                Format("SSIS Version fetch error. %s. %s", error.state.c_str(), error.message.c_str()));
            return {UnreadableVersion, 0};
        }
        versionName = nameIndicator == SQL_NULL_DATA ? std::string() : std::string(name.data());
        const std::string architecture = bitsIndicator == SQL_NULL_DATA ? std::string() : std::string(bits.data());
        result.architecture = architecture == "64" ? 1 : 0;
    }
    result.toolVersion = GetSsisToolVersion(versionName);
    log(LogLevel::Trace, Format("Version for SSIS is %d", result.toolVersion));
    return result;
}
