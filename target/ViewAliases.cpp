// The aliases of a view: further views, in other databases or schemas and
// possibly on other connections, each selecting every column of the view.
// Each alias runs on a pool connection of its own connection, closed after
// it.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/TextReplace.h"
#include "rdbms/SessionStandardStrings.h"
#include "repository/CQxlMetaCom.h"
#include "repository/SqlCommentStripping.h"
#include "repository/ViewAliasReads.h"
#include "target/SqlBlockText.h"
#include "target/StatementOutput.h"
#include "target/sql/ViewSql.h"

#include <memory>

using namespace Quorix::Odbc;

namespace Quorix::TargetAccess {

// One alias's statements, built and their values written before any alias
// runs: the alias as an object, the use statement that goes before them on
// SQL Server, and each statement as its tokens were found and as written.
struct ViewAliasStatements {
    structQxlObject object;
    std::string use;
    std::vector<std::vector<TextPart>> parts;
    std::vector<WrittenStatement> written;
};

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

// The alias's statements as its tokens were found ("$OBJECT$" names the
// alias) and its values written for its connection's database, the session
// asked at most once; without values, as they stand. Throws
// SubstitutedValueRefused.
void WriteAliasStatements(CQxlMetaCom& metaCom, ViewAliasStatements& alias, const std::vector<std::string>& statements,
                          const StatementDatabase& database, bool writeValues)
{
    structQxlObject names = alias.object;
    metaCom.RebuildQualifiedNames(names);
    const StatementDatabase asked = AskedOnce(database);
    for (const std::string& statement : statements) {
        alias.parts.push_back(writeValues ? metaCom.FindTextTokens(statement, names.name, &names)
                                          : std::vector<TextPart> {{statement, statement, std::nullopt}});
        alias.written.push_back(writeValues ? Written(alias.parts.back(), asked) : WrittenStatement {statement, {}});
    }
}

// The pieces of a DDL text at each statement marker.
std::vector<std::string> SplitAtMarker(const std::string& ddl, const std::string& marker)
{
    std::vector<std::string> statements;
    for (size_t start = 0; start <= ddl.size();) {
        const size_t at = ddl.find(marker, start);
        const size_t end = at == std::string::npos ? ddl.size() : at;
        statements.push_back(ddl.substr(start, end - start));
        start = at == std::string::npos ? ddl.size() + 1 : at + marker.size();
    }
    return statements;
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

    // Every alias is built and its values written before the first one
    // runs: a value refused in a later alias leaves the earlier ones as
    // they were.
    const int32_t viewType = object.targetDbType;
    const int32_t connectionType = ResolveMetaDatabaseType(object.connectionDbType);
    std::vector<ViewAliasStatements> built;
    for (ViewAlias& alias : aliases) {
        ViewAliasStatements& statements = built.emplace_back();
        statements.object = AliasObject(*metaCom, object, alias);
        if (!CheckTableExists(statements.object))
            return false;

        if (viewType == DatabaseType::SqlServer && object.targetKey < 1 && !alias.database.empty()) {
            if (!IsUsableName(alias.database))
                return false;
            statements.use = "USE " + alias.database + " " + object.terminator;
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
            const bool existing = statements.object.exists == 1 && !(!execute && scriptMode);
            ddl = ViewAliasDdl(ViewVerb(viewType, existing, true), connectionType, alias, object, *columns);
        }
        // Cut into its statements before the tokens are replaced, so that a
        // value can neither cut a statement nor join two, and its line ends
        // are written as the database takes them before values go in.
        std::vector<std::string> texts = SplitAtMarker(ddl, statementMarker);
        if (execute && (connectionType == DatabaseType::SqlServer || connectionType == DatabaseType::Teradata)) {
            for (std::string& text : texts) {
                ReplaceAll(text, "\r", "");
                ReplaceAll(text, "\n", "\r\n");
            }
        }
        if (!WriteValues([&] {
                WriteAliasStatements(*metaCom, statements, texts, StatementDatabaseOf(statements.object),
                                     !(!execute && scriptMode));
            }))
            return false;
    }

    const std::string failure = "Create " + object.typeName + " " + object.fullName + " has failed.\n";
    for (ViewAliasStatements& statements : built)
        if (!RunViewAlias(statements, execute, failure))
            return false;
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

    // Every alias's statement is written before the first one runs.
    std::vector<ViewAliasStatements> built;
    for (ViewAlias& alias : aliases) {
        ViewAliasStatements statements;
        statements.object = AliasObject(*metaCom, object, alias);
        if (!CheckTableExists(statements.object))
            return false;
        // An alias that is not there is skipped when executing.
        if (statements.object.exists != 1 && execute)
            continue;
        const std::string statement = !customDrop.empty() ? StripSqlComments(customDrop)
                                                          : DropViewStatement(object.targetDbType, object.terminator);
        if (!WriteValues([&] {
                WriteAliasStatements(*metaCom, statements, {statement}, StatementDatabaseOf(statements.object), true);
            }))
            return false;
        built.push_back(std::move(statements));
    }

    for (ViewAliasStatements& statements : built)
        if (!RunViewAlias(statements, execute, "Drop view failed!\n"))
            return false;
    return true;
}

bool TargetOperations::RunViewAlias(ViewAliasStatements& alias, bool execute, const std::string& failure)
{
    if (!alias.use.empty())
        AppendOutput(alias.use);
    for (const WrittenStatement& statement : alias.written)
        AppendOutput(statement.text);
    if (!execute)
        return true;

    int entry = -1;
    Rdbms::SessionStatement* session = nullptr;
    if (!GetConnection(alias.object.connectionKey, entry, session))
        return false;
    // The session the statements run on, asked again before each statement
    // whose values depended on it: an earlier alias's statement or one of
    // its own may have changed it, or an earlier alias closed the session
    // its values were written for.
    StatementDatabase held = StatementDatabaseOf(alias.object);
    held.standardStrings = [this, entry] { return Rdbms::AskStandardStrings(pool[entry].connection); };
    const auto run = [&](const std::string& piece) {
        // A template that ends its last statement with the separator
        // leaves nothing to run after it.
        if (IsBlank(piece) ||
            !ReportOdbcError(entry, session->ExecuteDirect(piece), piece, failure, true, true, false, true, true))
            return true;
        CloseConnection(entry);
        return false;
    };
    if (!alias.use.empty()) {
        if (!run(alias.use))
            return false;
    } else if (alias.object.targetDbType == DatabaseType::ParallelDataWarehouse) {
        UseDatabase(entry, alias.object.database);
    }
    for (size_t index = 0; index < alias.written.size(); ++index) {
        if (!WriteValues([&] { WriteAgainIfSessionChanged(alias.written[index], alias.parts[index], held); })) {
            CloseConnection(entry);
            return false;
        }
        if (!run(alias.written[index].text))
            return false;
    }
    CloseConnection(entry);
    return true;
}

}  // namespace Quorix::TargetAccess
