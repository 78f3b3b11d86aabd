// Dropping a target table (and on Oracle a materialized view of the same
// name) and emptying it, each by its database type's statement, a custom
// database type's own statement, the VRN service on Hive or the tabular tool
// on MSAS Tabular.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "repository/SqlCommentStripping.h"
#include "target/sql/TableSql.h"
#include "target/sql/TargetNames.h"

#include <cstring>

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
// The object type for which an Oracle drop also tries a materialized view of the same name.
constexpr int32_t aggregate = 9;
constexpr SQLSMALLINT versionCapacity = 128;
}  // namespace

// Settles existence first, then branches by database type; Hive returns from its own branch, while
// the others build one statement, add it to the output and run it only with `execute`.
// CheckTableExists answers from object.exists when that is 0 or more, so a stale flag decides here
// without asking the target.
bool TargetOperations::DropTable(structQxlObject& object, bool execute)
{
    ResetErrorBlock();
    if (!CheckTableExists(object))
        return false;
    // Dropping a table that is not there counts as success, with the reason left in lastErrorText.
    // Without `execute` the statements are still written for such a table.
    if (execute && object.exists == 0) {
        lastErrorText = Format("%s %s does not exist.", object.typeName.c_str(), object.fullName.c_str());
        return true;
    }

    const int32_t type = object.targetDbType;
    if (type == DatabaseType::Tabular) {
        int32_t resultCode = 0;
        if (!RunTabularTool(object, tabularDropArgument, true, resultCode))
            return false;
        object.exists = 0;
        return true;
    }

    // The flag changes only after a real drop. Writing the statements alone must leave it, because
    // later existence checks trust it.
    const auto dropped = [&] {
        if (execute)
            object.exists = 0;
        return true;
    };
    if (type == DatabaseType::Hive) {
        if (execute)
            return RunVrnOperation(object.connectionKey, object.objectKey, vrnDropAction) && dropped();
        std::vector<std::string> statements;
        if (!GetVrnDropDdl(object, object.objectKey, statements))
            return false;
        for (const std::string& statement : statements)
            AppendOutput(statement);
        return dropped();
    }

    if (type == DatabaseType::Oracle && object.objectType == aggregate) {
        if (!IsUsableName(object.referenceName))
            return false;
        // A materialized view of the name goes first; that there is none is
        // no failure.
        const std::string statement = DropMaterializedView(object);
        AppendOutput(statement);
        if (execute) {
            int entry = -1;
            Rdbms::SessionStatement* session = nullptr;
            if (!GetConnection(object.connectionKey, entry, session))
                return false;
            if (!SQL_SUCCEEDED(session->ExecuteDirect(statement))) {
                view->ShowStatement(statement);
                // The diagnostics are read while the entry is still held. A lost session is then
                // closed, so that no dead entry stays in the pool, and the table drop goes on
                // whatever the reason of the failure.
                ReadDiagnostics(entry);
                ReleaseConnection(entry);
                CloseIfSessionLost(entry);
            } else {
                ReleaseConnection(entry);
            }
        }
    }

    std::string statement;
    if (type == DatabaseType::Custom) {
        structQxlConnection connection;
        if (!ReadCustomConnection(object.connectionKey, connection))
            return false;
        statement = connection.attributes.dropTableSql;
    }
    // Only a custom type can have filled the statement by now; one without its own drop text falls
    // through to the general statement, whose name is checked before it is built in.
    if (!statement.empty()) {
        statement = StripSqlComments(statement);
        if (!WriteStatementValues(object, statement))
            return false;
    } else {
        if (!IsUsableName(object.referenceName))
            return false;
        bool purge = false;
        if (type == DatabaseType::Oracle) {
            // The version the session's server reports decides PURGE.
            int entry = -1;
            Rdbms::SessionStatement* session = nullptr;
            // The version comes from a live session, so an Oracle drop needs a connection even
            // when the statement is only written. The entry is released again before the drop
            // itself runs.
            if (!GetConnection(object.connectionKey, entry, session))
                return false;
            char version[versionCapacity] = {};
            SQLSMALLINT length = 0;
            // If the version cannot be read, the buffer is reset so that OracleTakesPurge gets an
            // empty text and not a partly filled one.
            if (!SQL_SUCCEEDED(pool[entry].connection.GetInfo(SQL_DBMS_VER, version, sizeof version, &length)))
                version[0] = '\0';
            ReleaseConnection(entry);
            purge = OracleTakesPurge(std::string(version, strnlen(version, sizeof version)));
        }
        statement = DropTableStatement(object, purge);
    }

    AppendOutput(statement);
    if (execute && !RunCheckedStatement(object.connectionKey, statement, "Drop failed!\n"))
        return false;
    return dropped();
}

// Collects the statements first, adds all of them to the output, and only then runs them.
// Existence is not checked and object.exists stays as it was, so a missing table shows up as the
// target's own error.
bool TargetOperations::TruncateTable(structQxlObject& object, std::string option, bool execute)
{
    ResetErrorBlock();
    const int32_t type = object.targetDbType;
    if (type == DatabaseType::Tabular) {
        int32_t resultCode = 0;
        return RunTabularTool(object, tabularTruncateArgument, true, resultCode);
    }
    if (type == DatabaseType::Hive && execute)
        return RunVrnOperation(object.connectionKey, object.objectKey, vrnTruncateAction);

    std::vector<std::string> statements;
    // Hive gets here only when the statements are merely written, since execution returned above;
    // the connection code further down therefore never serves it.
    if (type == DatabaseType::Hive) {
        if (!metaCom->GetVrnTruncateDdl(object.connectionKey, object.objectKey, lastErrorText, statements)) {
            if (!lastErrorText.empty())
                AppendOutput(lastErrorText);
            return false;
        }
    } else {
        std::string statement;
        if (type == DatabaseType::Custom) {
            structQxlConnection connection;
            if (!ReadCustomConnection(object.connectionKey, connection))
                return false;
            statement = connection.attributes.truncateSql;
        }
        if (!statement.empty()) {
            statement = StripSqlComments(statement);
            if (!WriteStatementValues(object, statement))
                return false;
        } else {
            // Both names are checked before the statement is built from the object. A custom
            // type's own truncate text takes the other branch, where `option` is not used.
            if (!IsUsableName(object.referenceName) || !IsUsableName(object.fullName))
                return false;
            // The option becomes part of the statement's text, so one that IsSafeSqlFragment
            // rejects ends the call before anything is output.
            if (!IsSafeSqlFragment(option))
                return Refuse(Format("The truncate option \"%s\" cannot stand in a statement.", option.c_str()));
            statement = TruncateTableStatement(object, option);
        }
        statements.push_back(statement);
    }

    for (const std::string& statement : statements)
        AppendOutput(statement);
    if (!execute)
        return true;
    int entry = -1;
    Rdbms::SessionStatement* session = nullptr;
    if (!GetConnection(object.connectionKey, entry, session))
        return false;
    // All statements run in order on the one session taken above. The first failure stops the
    // loop, so the output text may list statements that were never run.
    for (const std::string& statement : statements)
        if (ReportOdbcError(entry, session->ExecuteDirect(statement), statement, "Truncate failed!\n", true, true, true,
                            true, true))
            return false;
    ReleaseConnection(entry);
    return true;
}

}  // namespace Quorix::TargetAccess
