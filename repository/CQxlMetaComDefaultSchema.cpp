/*
 * Finds the schema, or for Teradata the database, that applies when an object names none. The
 * answer is a constant, a repository setting, or the result of a one-value query on the target
 * connection. Such queries borrow a slot from targetOperations, run through QueryTargetValues and
 * give the slot back before returning.
 */
#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/MetaConnectionSettings.h"
#include "repository/ObjectInfoSql.h"
#include "repository/RepositoryStatement.h"
#include "repository/RepositoryText.h"

#include <cstring>

using namespace odbc;

namespace {
constexpr size_t targetNameBufferSize = 31;

// Runs a one-column query on a target statement and hands each row's value
// (NULL as empty) to onRow, until no data or the first failed fetch.
// Returns the result of the execute.
template <typename OnRow>
SQLRETURN QueryTargetValues(Quorix::Rdbms::SessionStatement& statement, const std::string& sql, OnRow onRow)
{
    const SQLRETURN rc = statement.ExecuteDirect(sql);
    if (!SQL_SUCCEEDED(rc))
        return rc;
    // The driver keeps one byte for the terminator, so at most 30 characters arrive. A cut value
    // is reported as success with info, which SQL_SUCCEEDED accepts, so its row still reaches
    // onRow.
    char value[targetNameBufferSize] = {};
    SQLLEN indicator = 0;
    statement.BindColumn(1, SQL_C_CHAR, value, sizeof value, &indicator);
    while (SQL_SUCCEEDED(statement.Fetch()))
        onRow(indicator == SQL_NULL_DATA ? std::string {} : std::string(value, strnlen(value, sizeof value)));
    return rc;
}
}  // namespace

// Returns false for an unlisted database type, or when no target connection can be had, and leaves
// schema unchanged then.
bool CQxlMetaCom::GetDefaultSchema(std::string& schema, int32_t databaseType, int32_t connectionKey)
{
    const auto settings = GetMetaSettings();
    switch (databaseType) {
    case DatabaseType::SqlServer: schema = "dbo"; return true;
    case DatabaseType::Db2:
    case DatabaseType::Teradata: schema = settings->MetaDatabase; return true;
    case DatabaseType::Oracle: schema = settings->MetaUser; return true;
    case DatabaseType::Hive: schema = "default"; return true;
    // These two must ask the server itself, so they leave the switch and run the query below.
    case DatabaseType::Greenplum:
    case DatabaseType::ParallelDataWarehouse: break;
    default: return false;
    }

    int slot = 0;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    if (!targetOperations || !targetOperations->GetConnection(connectionKey, slot, statement))
        return false;
    const std::string sql =
        (databaseType == DatabaseType::Greenplum ? "SELECT current_schema " : "SELECT SCHEMA_NAME() ") +
        settings->MetaStatementTerminator;
    QueryTargetValues(*statement, sql, [&schema](std::string value) { schema = std::move(value); });
    schema = TrimRight(schema);
    // From a successful GetConnection onwards the slot is held here, so a new return added in
    // between must release it too.
    targetOperations->ReleaseConnection(slot);
    return true;
}

// An empty result means that no connection was available or the query failed. A query that
// succeeds but yields an empty value falls back to the repository user.
std::string CQxlMetaCom::TeradataDefaultDatabase(int32_t connectionKey, const MetaConnectionSettings& settings)
{
    int slot = 0;
    Quorix::Rdbms::SessionStatement* statement = nullptr;
    if (!targetOperations || !targetOperations->GetConnection(connectionKey, slot, statement))
        return {};
    std::string database;
    const auto sql = TeradataDefaultDatabaseSql(settings);
    const SQLRETURN rc =
        QueryTargetValues(*statement, sql, [&database](std::string value) { database = std::move(value); });
    if (SQL_SUCCEEDED(rc)) {
        if (database.empty())
            database = settings.MetaUser;
        database = TrimRight(database);
    } else {
        // Reported while the slot is still held; the release below then serves both outcomes.
        targetOperations->ReportOdbcError(slot, rc, sql, "Attempt to find default database has failed!\n", false, true,
                                          true, false, true);
    }
    targetOperations->ReleaseConnection(slot);
    return database;
}

std::string CQxlMetaCom::GetObjectSchemaOrDefault(const structQxlObject& object)
{
    // Teradata and Hive have no schema level apart from the database, so the object's database
    // takes that role.
    const bool databaseIsSchema =
        object.targetDbType == DatabaseType::Teradata || object.targetDbType == DatabaseType::Hive;
    std::string schema = databaseIsSchema ? object.database : object.schema;
    if (schema.empty())
        GetDefaultSchema(schema, object.targetDbType, object.connectionKey);
    return schema;
}

// True means a schema that is not empty. An object that is found but has none sets schema to empty
// and returns false; an object not found leaves it alone.
bool CQxlMetaCom::GetObjectSchema(int32_t objectKey, std::string& schema)
{
    if (objectKey <= 0)
        return false;
    structQxlObject object;
    object.objectKey = objectKey;
    const GetObjectOptions options;
    // Starts as an error, so the object counts as found only if GetObject says so.
    int result = ObjectLookupError;
    GetObject(result, object, &options);
    if (result != ObjectFound)
        return false;
    schema = object.schema;
    return !schema.empty();
}
