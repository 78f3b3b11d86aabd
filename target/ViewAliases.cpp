// The aliases of a view: further views, in other databases or schemas and
// possibly on other connections, each selecting every column of the view.
// Each alias runs on a pool connection of its own connection, closed after
// it.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/TextReplace.h"
#include "repository/CQxlMetaCom.h"
#include "repository/SqlCommentStripping.h"
#include "repository/ViewAliasReads.h"
#include "target/StatementOutput.h"
#include "target/sql/ViewSql.h"

#include <memory>

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t viewAliasObjectType = 68;

// The alias as an object: the view's record with the alias's name, place
// and connection, its qualified names rebuilt for them. Every choice by
// database type follows the view.
structQxlObject AliasObject(CQxlMetaCom& metaCom, const structQxlObject& view, ViewAlias& alias)
{
    const auto settings = GetMetaSettings();
    if (alias.targetKey > 0) {
        alias.database = alias.targetDatabase;
        alias.schema = alias.targetSchema;
    } else {
        const int32_t type = view.targetDbType;
        if (alias.database.empty() && (type == DatabaseType::SqlServer || type == DatabaseType::Teradata))
            alias.database = settings->MetaDatabase;
        if (alias.schema.empty())
            alias.schema = type == DatabaseType::Oracle ? settings->MetaUser
                : type == DatabaseType::SqlServer       ? "dbo"
                                                        : "";
    }
    structQxlObject object = view;
    object.name = alias.viewName;
    object.database = alias.database;
    object.schema = alias.schema;
    object.connectionKey = alias.connectionKey;
    object.exists = -1;
    structQxlObject names = object;
    metaCom.RebuildQualifiedNames(names);
    object.fullName = names.fullName;
    object.referenceName = names.referenceName;
    object.schemaName = names.schemaName;
    return object;
}

// Substitutes the statement's tokens for the alias, so that "$OBJECT$"
// names the alias.
void SubstituteForAlias(CQxlMetaCom& metaCom, const structQxlObject& alias, std::string& statement,
                        const StatementDatabase& database)
{
    structQxlObject names = alias;
    metaCom.RebuildQualifiedNames(names);
    metaCom.StatementSubstitutions(names, statement, database);
}
}  // namespace

bool TargetOperations::CreateViewAliases(structQxlObject& object, bool execute, bool scriptMode)
{
    ClearDiagnostics();
    if (!CheckTableExists(object) || (execute && object.exists == 0))
        return false;
    if (metaCom == nullptr)
        return false;
    auto columns = std::make_unique<ObjectColumnList>();
    columns->objectKey = object.objectKey;
    columns->objectType = object.objectType;
    columns->targetDbType = object.targetDbType;
    if (!metaCom->GetColumnInfo(object, *columns)) {
        TakeMetaError();
        return false;
    }
    std::vector<ViewAlias> aliases;
    if (!RepositoryReadWorked(ReadViewAliases(*metaCom, object.objectKey, aliases)))
        return false;

    const int32_t viewType = object.targetDbType;
    const int32_t connectionType = ResolveMetaDatabaseType(object.connectionDbType);
    for (ViewAlias& alias : aliases) {
        structQxlObject aliasObject = AliasObject(*metaCom, object, alias);
        if (!CheckTableExists(aliasObject))
            return false;

        std::string use;
        if (viewType == DatabaseType::SqlServer && object.targetKey < 1 && !alias.database.empty()) {
            if (!IsUsableName(alias.database))
                return false;
            use = "USE " + alias.database + " " + object.terminator;
        }

        structQxlObject templateObject = object;
        templateObject.objectKey = alias.key;
        templateObject.objectType = viewAliasObjectType;
        templateObject.parentKey = object.objectKey;
        templateObject.parentType = object.objectType;
        std::string ddl;
        DatabaseTypeDescriptor descriptor = DatabaseTypeDescriptor::None;
        if (!EvaluateDdlTemplate(templateObject, createDdlOperation, ddl, descriptor) && !lastErrorText.empty())
            return false;
        if (!ddl.empty()) {
            ReplaceAll(ddl, metaCom->GetEndOfStatementToken(), statementMarker);
        } else {
            for (const std::string* name : {&alias.viewName, &alias.database, &alias.schema, &object.fullName})
                if (!name->empty() && !IsUsableName(*name))
                    return false;
            const bool existing = aliasObject.exists == 1 && !(!execute && scriptMode);
            ddl = ViewAliasDdl(ViewVerb(viewType, existing, true), connectionType, alias, object, *columns);
        }
        // Cut into its statements before the tokens are replaced, so that a
        // value can neither cut a statement nor join two, and its line ends
        // are written as the database takes them before values go in.
        std::vector<std::string> statements;
        for (size_t start = 0; start <= ddl.size();) {
            const size_t marker = ddl.find(statementMarker, start);
            const size_t end = marker == std::string::npos ? ddl.size() : marker;
            statements.push_back(ddl.substr(start, end - start));
            start = marker == std::string::npos ? ddl.size() + 1 : marker + statementMarker.size();
        }
        std::string output;
        for (std::string& statement : statements) {
            if (execute && (connectionType == DatabaseType::SqlServer || connectionType == DatabaseType::Teradata)) {
                ReplaceAll(statement, "\r", "");
                ReplaceAll(statement, "\n", "\r\n");
            }
            if (!(!execute && scriptMode))
                SubstituteForAlias(*metaCom, aliasObject, statement, StatementDatabaseOf(aliasObject));
            if (&statement != &statements.front())
                output += statementMarker;
            output += statement;
        }
        if (!use.empty())
            AppendOutput(use);
        AppendOutput(output);
        if (!execute)
            continue;

        int entry = -1;
        Rdbms::SessionStatement* session = nullptr;
        if (!GetConnection(aliasObject.connectionKey, entry, session))
            return false;
        const std::string failure = "Create " + object.typeName + " " + object.fullName + " has failed.\n";
        std::vector<std::string> pieces;
        if (!use.empty())
            pieces.push_back(use);
        else if (viewType == DatabaseType::ParallelDataWarehouse)
            UseDatabase(entry, alias.database);
        pieces.insert(pieces.end(), statements.begin(), statements.end());
        for (const std::string& piece : pieces) {
            // A template that ends its last statement with the separator
            // leaves nothing to run after it.
            if (IsBlank(piece))
                continue;
            if (ReportOdbcError(entry, session->ExecuteDirect(piece), piece, failure, true, true, false, true, true)) {
                CloseConnection(entry);
                return false;
            }
        }
        CloseConnection(entry);
    }
    return true;
}

bool TargetOperations::DropViewAliases(structQxlObject& object, bool execute)
{
    if (object.targetDbType == DatabaseType::Hive)
        return true;
    if (metaCom == nullptr)
        return false;
    std::string customDrop;
    if (object.targetDbType == DatabaseType::Custom) {
        structQxlConnection connection;
        if (!ReadCustomConnection(object.connectionKey, connection))
            return false;
        customDrop = connection.attributes.dropViewSql;
    }
    ClearDiagnostics();
    std::vector<ViewAlias> aliases;
    if (!RepositoryReadWorked(ReadViewAliases(*metaCom, object.objectKey, aliases)))
        return false;

    for (ViewAlias& alias : aliases) {
        structQxlObject aliasObject = AliasObject(*metaCom, object, alias);
        if (!CheckTableExists(aliasObject))
            return false;
        // An alias that is not there is skipped when executing.
        if (aliasObject.exists != 1 && execute)
            continue;
        std::string statement = !customDrop.empty() ? StripSqlComments(customDrop)
                                                    : DropViewStatement(object.targetDbType, object.terminator);
        SubstituteForAlias(*metaCom, aliasObject, statement, StatementDatabaseOf(aliasObject));
        AppendOutput(statement);
        if (!execute)
            continue;
        int entry = -1;
        Rdbms::SessionStatement* session = nullptr;
        if (!GetConnection(aliasObject.connectionKey, entry, session))
            return false;
        if (object.targetDbType == DatabaseType::ParallelDataWarehouse)
            UseDatabase(entry, alias.database);
        if (ReportOdbcError(entry, session->ExecuteDirect(statement), statement, "Drop view failed!\n", true, true,
                            false, true, true)) {
            CloseConnection(entry);
            return false;
        }
        CloseConnection(entry);
    }
    return true;
}

}  // namespace Quorix::TargetAccess
