// Whether a table or view of the repository exists on its target: a count
// in the target's catalogue, a probe of the table itself on other and custom
// database types, Hive's table listing, or the tabular tool.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "repository/CQxlMetaCom.h"
#include "target/sql/TableSql.h"

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
const char* const existenceFailed = "Attempt to test if table exists has failed!\n";
}  // namespace

bool TargetOperations::CheckTableExists(structQxlObject& object)
{
    ResetErrorBlock();
    if (object.exists >= 0)
        return true;

    const int32_t type = object.targetDbType;
    if (type == DatabaseType::Tabular) {
        // The tool answers 1 for a table that is there and -1 for one that
        // is not.
        int32_t resultCode = 0;
        if (!RunTabularTool(object, tabularCheckExistsArgument, false, resultCode))
            return false;
        outputText.clear();
        object.exists = resultCode == 1 ? 1 : 0;
        return true;
    }

    if (type == DatabaseType::Other || type == DatabaseType::Custom) {
        if (!IsUsableName(object.fullName))
            return false;
        int entry = -1;
        Rdbms::SessionStatement* statement = nullptr;
        if (!GetConnection(object.connectionKey, entry, statement))
            return false;
        const SQLRETURN rc = statement->ExecuteDirect(TableProbe(object));
        ReleaseConnection(entry);
        if (!SQL_SUCCEEDED(rc)) {
            // A probe that failed because the session is gone leaves no
            // dead entry behind.
            ReadDiagnostics(entry);
            CloseIfSessionLost(entry);
        }
        object.exists = SQL_SUCCEEDED(rc) ? 1 : 0;
        return true;
    }

    if (type == DatabaseType::Hive) {
        const std::string database = metaCom != nullptr ? metaCom->GetObjectSchemaOrDefault(object) : object.schema;
        if (!IsUsableName(database))
            return false;
        const std::string query = HiveShowTables(database, object.name);
        int entry = -1;
        Rdbms::SessionStatement* statement = nullptr;
        if (!GetConnection(object.connectionKey, entry, statement))
            return false;
        SQLRETURN rc = statement->ExecuteDirect(query);
        if (ReportOdbcError(entry, rc, query, existenceFailed, false, true, true, true, true))
            return false;
        rc = statement->Fetch();
        if (rc != SQL_NO_DATA && ReportOdbcError(entry, rc, query, existenceFailed, false, true, true, true, true))
            return false;
        object.exists = rc == SQL_NO_DATA ? 0 : 1;
        ReleaseConnection(entry);
        return true;
    }

    std::string query = TableCountQuery(object);
    if (query.empty()) {
        lastErrorText = "Unsupported DBType for testing of table exist";
        return false;
    }
    int entry = -1;
    Rdbms::SessionStatement* statement = nullptr;
    if (!GetConnection(object.connectionKey, entry, statement))
        return false;
    if (type == DatabaseType::ParallelDataWarehouse)
        UseDatabase(entry, object.database);
    SQLINTEGER count = -1;
    SQLLEN indicator = 0;
    statement->BindColumn(1, SQL_C_SLONG, &count, sizeof count, &indicator);
    // The execution is checked as well as the fetch, so that a failed query
    // is reported with its own diagnostics rather than the fetch's.
    SQLRETURN rc = statement->ExecuteDirect(query);
    if (ReportOdbcError(entry, rc, query, existenceFailed, false, true, true, true, true))
        return false;
    rc = statement->Fetch();
    if (rc != SQL_NO_DATA) {
        if (ReportOdbcError(entry, rc, query, existenceFailed, false, true, true, true, true))
            return false;
        object.exists = count != 0 && indicator != SQL_NULL_DATA ? 1 : 0;
    }
    ReleaseConnection(entry);
    return true;
}

}  // namespace Quorix::TargetAccess
