#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "repository/structQxlConnection.h"

#include <cstring>

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
constexpr SQLSMALLINT nameCapacity = 512;

// The driver's answer for a text information type, when it gives one.
void AskIfEmpty(const Rdbms::SessionConnection& connection, SQLUSMALLINT infoType, std::string& name)
{
    if (!name.empty())
        return;
    char buffer[nameCapacity] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = connection.GetInfo(infoType, buffer, sizeof buffer, &length);
    if (SQL_SUCCEEDED(rc) && length > 0)
        name.assign(buffer, strnlen(buffer, sizeof buffer));
}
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
    if (connection.dbType != DatabaseType::Hive && (server.empty() || database.empty())) {
        int entry = -1;
        Rdbms::SessionStatement* statement = nullptr;
        if (GetConnection(connection.connectionKey, entry, statement)) {
            AskIfEmpty(pool[entry].connection, SQL_SERVER_NAME, server);
            AskIfEmpty(pool[entry].connection, SQL_DATABASE_NAME, database);
            ReleaseConnection(entry);
        }
    }
    return !server.empty() && !database.empty();
}

}  // namespace Quorix::TargetAccess
