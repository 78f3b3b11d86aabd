// Dropping one index of a target table, or the active non-primary indexes
// of a table (all, or those flagged for pre-drop).

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "target/sql/IndexSql.h"

namespace Quorix::TargetAccess {
namespace {
// Reads the index keys from the repository and hands them to DropIndex one by one. The answer
// tells whether the list could be read, not whether the drops worked: with three keys of which the
// second fails, dropped is 2, failed is 1 and the result is still true, so callers must look at
// failed as well.
bool DropListed(TargetOperations& operations, const structQxlObject& object, bool execute, bool preDropOnly,
                int32_t& dropped, int32_t& failed)
{
    // Zeroed before the first return, so both counts hold 0 when the list cannot be read.
    dropped = 0;
    failed = 0;
    if (operations.metaCom == nullptr)
        return false;
    TableIndexList list;
    list.key = object.objectKey;
    if (!operations.metaCom->GetTableIndexes(object, false, list, preDropOnly, false, true)) {
        operations.TakeMetaError();
        return false;
    }
    for (const uint32_t key : list.indexKeys)
        ++(operations.DropIndex(object, static_cast<int32_t>(key), execute) ? dropped : failed);
    return true;
}
}  // namespace

bool TargetOperations::DropIndex(structQxlObject object, int32_t indexKey, bool execute)
{
    IndexDefinition index;
    if (!ReadIndexDefinition(object, indexKey, false, index))
        return false;

    const int32_t type = object.targetDbType;
    // On Hive this method runs no statement itself: RunVrnOperation does the drop, and without
    // execute the DDL is fetched and written to the output instead.
    if (type == DatabaseType::Hive) {
        if (execute) {
            if (!RunVrnOperation(object.connectionKey, indexKey, vrnDropAction))
                return false;
            LogInformation(Format("%s dropped.", index.name.c_str()));
            return true;
        }
        std::vector<std::string> statements;
        if (!GetVrnDropDdl(object, indexKey, statements))
            return false;
        for (const std::string& statement : statements)
            AppendOutput(statement);
        return true;
    }

    std::string statement;
    // A custom database may supply its own statement. When that succeeds but leaves the text
    // empty, the general statement below is built instead.
    if (type == DatabaseType::Custom && !CustomIndexStatement(object, indexKey, dropIndexDdlOperation, statement))
        return false;
    if (statement.empty()) {
        // The names are checked before the statement is built from them; an unusable schema name
        // stops the drop on SQL Server alone.
        if (!IsUsableName(index.name) || !IsUsableName(object.referenceName) ||
            (type == DatabaseType::SqlServer && !IsUsableName(object.schemaName)))
            return false;
        statement = DropIndexStatement(index, object);
        if (!WriteStatementValues(object, statement, StatementTokens::ParametersOnly))
            return false;
    }
    // Written out in both modes, so a call without execute shows the statement and stops before it
    // asks for a connection.
    AppendOutput(statement);
    if (!execute)
        return true;

    int entry = -1;
    Rdbms::SessionStatement* session = nullptr;
    if (!GetConnection(object.connectionKey, entry, session))
        return false;
    if (ReportOdbcError(entry, session->ExecuteDirect(statement), statement,
                        Format("Attempt to drop index %s on %s %s has failed.\n", index.name.c_str(),
                               object.typeName.c_str(), object.fullName.c_str()),
                        true, true, true, true, true))
        return false;
    ReleaseConnection(entry);
    LogInformation(Format("%s dropped.", index.name.c_str()));
    return true;
}

bool TargetOperations::DropIndexes(structQxlObject object, bool execute, int32_t& dropped, int32_t& failed)
{
    return DropListed(*this, object, execute, false, dropped, failed);
}

bool TargetOperations::PreDropIndexes(structQxlObject object, bool execute, int32_t& dropped, int32_t& failed)
{
    return DropListed(*this, object, execute, true, dropped, failed);
}

}  // namespace Quorix::TargetAccess
