// The builders that describe connections: the repository's own, a task's
// source and target, an export's source.

#include "tasks/ScriptEnvironment.h"

#include "common/DatabaseTypes.h"
#include "common/DsnArchitecture.h"
#include "common/MetaConnectionSettings.h"
#include "repository/TargetOperationsAccess.h"
#include "repository/structQxlConnection.h"
#include "repository/structQxlLoadTable.h"
#include "repository/structQxlObject.h"

namespace {

constexpr int32_t loadMethodTeradataScript = 6;

struct ConnectionDetails {
    std::string server;
    std::string port;
    std::string database;
    std::string user;
    std::string password;
};

// What the target operations know of the connection; a failed lookup
// leaves the values it did not fill empty.
ConnectionDetails LookUp(const structQxlConnection& connection, ScriptEnvironment::TargetOperations& targetOperations)
{
    ConnectionDetails details;
    targetOperations.GetServerAndDatabase(connection, details.server, details.port, details.database, details.user,
                                          details.password);
    return details;
}

bool HasTeradataWallet(const structQxlConnection& connection)
{
    return connection.dbType == DatabaseType::Teradata && !connection.credentials.plainWalletUser.empty();
}

// A Teradata wallet login replaces the connection's own.
void ApplyWallet(const structQxlConnection& connection, ConnectionDetails& details)
{
    if (HasTeradataWallet(connection)) {
        details.user = connection.credentials.plainWalletUser;
        details.password = connection.credentials.walletReference;
    }
}

// A copy whose database name the database itself supplies on Teradata and
// Oracle.
structQxlConnection WithoutTeradataOrOracleDatabase(const structQxlConnection& connection)
{
    structQxlConnection copy = connection;
    if (copy.dbType == DatabaseType::Teradata || copy.dbType == DatabaseType::Oracle) {
        copy.databaseId.clear();
    }
    return copy;
}

std::string DsnArchitectureText(const structQxlConnection& connection)
{
    return ArchitectureToString(connection.attributes.dsnArchitecture);
}

// The object's schema, followed by "." where SQL Server and Oracle names
// need it.
std::string SchemaPrefix(const structQxlObject& object)
{
    if (!object.schema.empty() &&
        (object.connectionDbType == DatabaseType::SqlServer || object.connectionDbType == DatabaseType::Oracle)) {
        return object.schema + ".";
    }
    return object.schema;
}

std::string DefaultMetaSchema(int32_t databaseType, const std::string& database, const std::string& user)
{
    switch (databaseType) {
    case DatabaseType::SqlServer: return "dbo";
    case DatabaseType::Teradata: return database;
    case DatabaseType::Oracle: return user;
    default: return {};
    }
}

}  // namespace

void ScriptEnvironment::AddMetaVariables(const structQxlConnection& repositoryConnection,
                                         TargetOperations& targetOperations, const std::string& metadataDatabase,
                                         const std::string& repositoryUser, const std::string& repositoryPassword)
{
    const structQxlConnection& connection = repositoryConnection;
    const ConnectionDetails details = LookUp(WithoutTeradataOrOracleDatabase(connection), targetOperations);

    std::string user = repositoryUser;
    std::string password = repositoryPassword;
    if (HasTeradataWallet(connection)) {
        user = connection.credentials.plainWalletUser;
        password = connection.credentials.walletReference;
    } else if (!connection.credentials.plainAdminUser.empty()) {
        user = connection.credentials.plainAdminUser;
        password = connection.credentials.plainAdminPassword;
    }

    std::string schema = metadataDatabase.empty() ? std::string() : metadataDatabase + ".";
    if (schema.empty()) {
        schema = DefaultMetaSchema(connection.dbType, details.database, user);
        if (!schema.empty()) {
            schema += ".";
        }
    }

    AddPlain("QXL_META_DSN", connection.odbcSource);
    AddPlain("QXL_META_SERVER", details.server);
    AddPlain("QXL_META_DBID", connection.databaseId);
    AddPlain("QXL_META_DB", details.database);
    AddPlain("QXL_META_SCHEMA", schema);
    AddSecret("QXL_META_USER", user);
    AddSecret("QXL_META_PWD", password);
    AddPlain("QXL_META_DSN_ARCH", DsnArchitectureText(connection));
}

void ScriptEnvironment::AddExportVariables(const structQxlObject& exportObject, const structQxlObject& sourceObject,
                                           const structQxlConnection& sourceConnection,
                                           TargetOperations& targetOperations)
{
    structQxlConnection copy = sourceConnection;
    copy.databaseId = sourceObject.database;
    ConnectionDetails details = LookUp(copy, targetOperations);
    ApplyWallet(sourceConnection, details);

    const int32_t databaseType = sourceObject.connectionDbType;
    AddPlain("QXL_EXP_NAME", exportObject.name);
    AddPlain("QXL_EXP_FULLNAME", sourceObject.fullName);
    if (databaseType == DatabaseType::ParallelDataWarehouse) {
        AddPlain("QXL_EXP_SIMPLENAME", sourceObject.name);
    }
    AddPlain("QXL_EXP_TABLE",
             databaseType == DatabaseType::ParallelDataWarehouse ? sourceObject.fullName : sourceObject.name);
    AddPlain("QXL_EXP_SCHEMA", SchemaPrefix(sourceObject));
    AddPlain("QXL_EXP_DB", details.database);
    AddPlain("QXL_TEMP_DB", databaseType == DatabaseType::Teradata ? exportObject.tempDatabase : std::string());
    AddPlain("QXL_SRC_DSN", sourceConnection.odbcSource);
    AddPlain("QXL_SRC_SERVER", details.server);
    AddPlain("QXL_SRC_DBPORT", details.port);
    AddPlain("QXL_SRC_DBID", sourceConnection.databaseId);
    AddSecret("QXL_SRC_USER", details.user);
    AddSecret("QXL_SRC_PWD", details.password);
    AddPlain("QXL_SRC_DSN_ARCH", DsnArchitectureText(sourceConnection));
}

void ScriptEnvironment::AddSourceVariables(const structQxlLoadTable* loadTable,
                                           const structQxlConnection& sourceConnection,
                                           TargetOperations& targetOperations)
{
    ConnectionDetails details = LookUp(WithoutTeradataOrOracleDatabase(sourceConnection), targetOperations);
    ApplyWallet(sourceConnection, details);

    const bool teradataScriptLoad = loadTable && loadTable->loadMethod == loadMethodTeradataScript;
    const bool ownTptSource = teradataScriptLoad && !sourceConnection.attributes.tptOdbcSource.empty();

    AddPlain("QXL_SRC_DSN", ownTptSource ? sourceConnection.attributes.tptOdbcSource : sourceConnection.odbcSource);
    AddPlain("QXL_SRC_SERVER", details.server);
    AddPlain("QXL_SRC_DBPORT", details.port);
    AddPlain("QXL_SRC_DBID", sourceConnection.databaseId);
    AddPlain("QXL_SRC_DB", details.database);
    AddPlain("QXL_SRC_SCHEMA", loadTable ? loadTable->sourceSchema : std::string());
    if (teradataScriptLoad) {
        AddSecret("QXL_SRC_USERID", details.user);
    }
    AddSecret("QXL_SRC_USER", details.user);
    AddSecret("QXL_SRC_PWD", details.password);
    AddPlain("QXL_SRC_DSN_ARCH",
             ownTptSource ? ArchitectureToString(sourceConnection.attributes.tptLoadScriptArchitecture)
                          : DsnArchitectureText(sourceConnection));
}

void ScriptEnvironment::AddTargetVariables(const structQxlObject& object, const structQxlTarget& target,
                                           const structQxlLoadTable* loadTable, TargetOperations& targetOperations)
{
    const int32_t databaseType = object.connectionDbType;
    const structQxlConnection& connection = target.connection;

    structQxlConnection copy = connection;
    if (databaseType == DatabaseType::Teradata) {
        copy.databaseId = object.targetKey > 0 ? target.database : object.database;
    } else if (databaseType == DatabaseType::Oracle) {
        copy.databaseId.clear();
    } else if (databaseType == DatabaseType::Greenplum && !target.database.empty()) {
        copy.databaseId = target.database;
    }
    ConnectionDetails details = LookUp(copy, targetOperations);
    ApplyWallet(connection, details);

    std::string temporaryDatabase;
    if (databaseType == DatabaseType::Teradata) {
        if (loadTable && loadTable->loadMethod == loadMethodTeradataScript) {
            temporaryDatabase =
                target.attributes.tempDatabase.empty() ? object.tablespace2 : target.attributes.tempDatabase;
        } else {
            temporaryDatabase = object.tempDatabase;
        }
    } else if (databaseType == DatabaseType::ParallelDataWarehouse && loadTable && loadTable->loader.pdwUseStage) {
        temporaryDatabase =
            connection.attributes.ssisStageDb.empty() ? details.database : connection.attributes.ssisStageDb;
    }

    AddPlain("QXL_LOAD_FULLNAME", object.fullName);
    AddPlain("QXL_LOAD_TABLE", object.parentName.empty() ? object.name : object.parentName);
    AddPlain("QXL_LOAD_SCHEMA", SchemaPrefix(object));
    AddPlain("QXL_LOAD_DB", details.database);
    AddPlain("QXL_TEMP_DB", temporaryDatabase);
    AddPlain("QXL_TGT_DSN", connection.odbcSource);
    AddPlain("QXL_TGT_SERVER", details.server);
    AddPlain("QXL_TGT_DBPORT", details.port);
    AddPlain("QXL_TGT_DBID", connection.databaseId);
    AddSecret("QXL_TGT_USER", details.user);
    AddSecret("QXL_TGT_PWD", details.password);
    AddPlain("QXL_TGT_DSN_ARCH", DsnArchitectureText(connection));
}

void ScriptEnvironment::AddConnectionSourceVariables(const structQxlConnection& connection)
{
    for (const char* name : {"QXL_EXP_NAME", "QXL_EXP_FULLNAME", "QXL_EXP_SIMPLENAME", "QXL_EXP_TABLE",
                             "QXL_EXP_SCHEMA", "QXL_EXP_DB", "QXL_TEMP_DB"}) {
        AddPlain(name, "");
    }
    AddPlain("QXL_SRC_DSN", connection.odbcSource);
    AddPlain("QXL_SRC_SERVER", "");
    AddPlain("QXL_SRC_DBPORT", "");
    AddPlain("QXL_SRC_DBID", connection.databaseId);
    AddPlain("QXL_SRC_DB", "");
    AddPlain("QXL_SRC_SCHEMA", "");
    AddSecret("QXL_SRC_USER", connection.credentials.loginUser);
    AddSecret("QXL_SRC_PWD", connection.credentials.loginPassword);
    AddPlain("QXL_SRC_DSN_ARCH", DsnArchitectureText(connection));
}
