#include "target/TargetOperations.h"

#include "common/MetaConnectionSettings.h"
#include "repository/RepositorySettings.h"
#include "repository/structQxlConnection.h"

#include <cstring>
#include <utility>
#include <vector>

using namespace odbc;

namespace Quorix::TargetAccess {
namespace {
// What the scheduler's connects wait for a login, in seconds.
constexpr SQLULEN loginTimeoutSeconds = 300;
constexpr const char* connectFailedText =
    "ODBC Tgt Connection failed. The error returned from the odbc connection attempt is:\n";

struct Login {
    std::string dataSource;
    std::string user;
    std::string password;
    int32_t architecture = 0;
};

// A key of 0 or less stands for the repository's own data source.
Login LoginFor(const structQxlConnection& connection)
{
    if (connection.connectionKey <= 0) {
        const auto settings = GetMetaSettings();
        return {settings->MetaDsn, settings->MetaUser, settings->MetaPassword, settings->MetaDsnArchitecture};
    }
    return {connection.odbcSource, connection.credentials.loginUser, connection.credentials.loginPassword,
            connection.attributes.dsnArchitecture};
}

// One connection for the duration of a lookup; freed on every way out.
class LookupConnection {
public:
    LookupConnection() = default;
    ~LookupConnection()
    {
        if (connected_)
            session_.connection.Disconnect();
        session_.connection.Free();
        session_.environment.Free();
    }
    LookupConnection(const LookupConnection&) = delete;
    LookupConnection& operator=(const LookupConnection&) = delete;

    // Empty when connected, otherwise why not.
    std::string Connect(const Login& login)
    {
        if (!SQL_SUCCEEDED(session_.environment.Allocate()))
            return "Unable to re-allocate ODBC Environment";
        if (!SQL_SUCCEEDED(session_.connection.Allocate(session_.environment)))
            return "Unable to allocate ODBC Connection for Tgt database.\n " + Diagnostic();
        session_.connection.SetConnectOption(SQL_LOGIN_TIMEOUT, loginTimeoutSeconds);
        const SQLRETURN rc =
            session_.connection.Connect(login.dataSource, login.user, login.password, login.architecture);
        if (!SQL_SUCCEEDED(rc))
            return std::string(connectFailedText) + " " + Diagnostic();
        connected_ = true;
        return {};
    }

    // The driver's answer for a text information type; empty when it has
    // none.
    std::string Info(SQLUSMALLINT infoType)
    {
        char buffer[512] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = session_.connection.GetInfo(infoType, buffer, sizeof buffer, &length);
        if (!SQL_SUCCEEDED(rc) || length <= 0)
            return {};
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    }

private:
    std::string Diagnostic()
    {
        return Quorix::Rdbms::ReadSessionError(&session_.environment, &session_.connection, nullptr, 512).message;
    }

    Quorix::Rdbms::Session session_;
    bool connected_ = false;
};
}  // namespace

bool TargetOperations::GetServerAndDatabase(const structQxlConnection& connection, std::string& server,
                                            std::string& port, std::string& database, std::string& user,
                                            std::string& password)
{
    if (connection.odbcSource.empty()) {
        lastErrorText = "No ODBC source string set";
        return false;
    }
    server = connection.attributes.dbServer;
    port = connection.attributes.dbPort;
    database = connection.databaseId;
    user = connection.credentials.plainExtractUser;
    password = connection.credentials.plainExtractPassword;

    // Hive answers no such questions over ODBC.
    if (connection.dbType == databaseHive || (!server.empty() && !database.empty()))
        return !server.empty() && !database.empty();

    const Login login = LoginFor(connection);
    auto& answers = answers_[std::to_string(login.architecture) + '\n' + login.dataSource + '\n' + login.user];
    std::vector<SQLUSMALLINT> unanswered;
    for (auto [name, infoType] : {std::pair {&server, SQL_SERVER_NAME}, std::pair {&database, SQL_DATABASE_NAME}})
        if (name->empty() && !answers.contains(infoType))
            unanswered.push_back(infoType);
    if (!unanswered.empty()) {
        LookupConnection lookup;
        const std::string failure = lookup.Connect(login);
        if (!failure.empty())
            lastErrorText = failure;
        else
            for (SQLUSMALLINT infoType : unanswered)
                answers[infoType] = lookup.Info(infoType);
    }
    if (server.empty() && answers.contains(SQL_SERVER_NAME))
        server = answers[SQL_SERVER_NAME];
    if (database.empty() && answers.contains(SQL_DATABASE_NAME))
        database = answers[SQL_DATABASE_NAME];
    return !server.empty() && !database.empty();
}
}  // namespace Quorix::TargetAccess
