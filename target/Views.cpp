// Creating a view from its repository definition (the user's complete
// statement, its template, the VRN service on Hive, or a text generated from
// its columns) and dropping it.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "repository/SqlCommentStripping.h"
#include "target/sql/TargetNames.h"
#include "target/sql/ViewSql.h"

#include <memory>

namespace Quorix::TargetAccess {
namespace {

// What of the view's columns cannot stand in its statement, in words, or
// empty: the names must be names, the selected texts pieces of SQL.
std::string UnusableViewColumn(const ObjectColumnList& columns, const std::string& separator)
{
    for (int32_t number = 1; number <= columns.count; ++number) {
        const ObjectColumn& column = columns.columns[number];
        if (!IsSafeObjectName(column.name))
            return Format("The column name \"%s\"", column.name.c_str());
        const std::string unusable = FirstUnsafeFragment({{"transformation", column.transformCode},
                                                          {"source table", column.sourceTable},
                                                          {"source column", column.sourceColumn}},
                                                         separator);
        if (!unusable.empty())
            return unusable + " of the column " + column.name;
    }
    return {};
}
}  // namespace

// The text comes from the first source that gives one: the complete statement, the template, the
// service on Hive, then the columns. Each later source is tried only while ddl is empty, so a
// complete statement that is flagged but blank skips the template and the Hive branch and goes
// straight to the generated text. Without execute no existence check is made here, and
// object.exists is used as the caller left it.
bool TargetOperations::CreateView(structQxlObject& object, structQxlView& definition, bool execute, bool ignoreUserText,
                                  bool scriptMode)
{
    ClearDiagnostics();
    if (execute) {
        // In script mode a failed check does not stop the run.
        if (!CheckTableExists(object) && !scriptMode)
            return false;
        // Only a known existing view (1) is refused. Any other value, such as the -1 that marks an
        // alias not yet looked up, goes on to the create.
        if (object.exists == 1 && definition.replaceAllowed == 0) {
            lastErrorText = Format("%s %s already exists.", object.typeName.c_str(), object.fullName.c_str());
            return false;
        }
    }
    // This changes the caller's definition, which has lost its user text when the method returns.
    if (ignoreUserText) {
        definition.userDefined = 0;
        definition.completeStatement = 0;
        definition.definition.clear();
    }
    // Called only after a create has succeeded. It returns true so that it can be chained with &&
    // behind the service call, and without execute it changes nothing.
    const auto created = [&] {
        if (execute) {
            object.exists = 1;
            if (metaCom != nullptr)
                metaCom->UpdateMetaTimestamps(object);
        }
        return true;
    };

    std::string ddl;
    if (definition.completeStatement != 0) {
        ddl = definition.definition;
    } else {
        DatabaseTypeDescriptor descriptor = DatabaseTypeDescriptor::None;
        // A false result has two meanings. With an error text the template failed and the create
        // stops; without one there is simply no text from a template, and the next source is
        // tried. A message left in lastErrorText from earlier work would turn the second case into
        // the first.
        if (!EvaluateDdlTemplate(object, createDdlOperation, ddl, descriptor) && !lastErrorText.empty())
            return false;
        if (ddl.empty() && object.targetDbType == DatabaseType::Hive) {
            // On Hive the service itself creates the view when executing. Otherwise it is only
            // asked for its statements, which go to the output.
            if (execute)
                return RunVrnOperation(object.connectionKey, object.objectKey, vrnCreateAction) && created();
            std::vector<std::string> statements;
            if (!metaCom->GetVrnCreateDdl(object.connectionKey, object.objectKey, false, false, lastErrorText,
                                          statements)) {
                if (!lastErrorText.empty())
                    AppendOutput(lastErrorText);
                return false;
            }
            for (const std::string& statement : statements)
                AppendOutput(statement);
            return true;
        }
    }

    if (ddl.empty()) {
        const int32_t connectionType = ResolveMetaDatabaseType(object.connectionDbType);
        // A script is worded as for a view that is not there, whatever the database holds now.
        // With exists 1, execute false and scriptMode true the flag is false; with execute true it
        // is true.
        const std::string verb = ViewVerb(connectionType, object.exists == 1 && !(!execute && scriptMode), false);
        auto columns = std::make_unique<ObjectColumnList>();
        columns->objectKey = object.objectKey;
        columns->objectType = object.objectType;
        columns->targetDbType = object.targetDbType;
        if (metaCom == nullptr || !metaCom->GetColumnInfo(object, *columns)) {
            TakeMetaError();
            return false;
        }
        // The whole column list is checked before any text is built, so one bad column refuses the
        // view and nothing is written or run.
        if (const std::string unusable = UnusableViewColumn(*columns, metaCom->GetEndOfStatementToken());
            !unusable.empty())
            return Refuse(
                unusable +
                Format(" of %s %s cannot stand in a statement.", object.typeName.c_str(), object.fullName.c_str()));
        // Each source table is read by its repository object's name when
        // the repository knows one of that name.
        std::vector<ViewSourceTable> tables;
        for (const std::string& name : ViewSourceTables(*columns)) {
            structQxlObject source;
            source.name = name;
            // Starting from the error value makes a lookup that sets no result count as not found.
            // The table then keeps the name its columns give it: "orders" becomes "dw.orders" only
            // if the repository finds it under that full name.
            int result = ObjectLookupError;
            metaCom->GetObject(result, source, nullptr);
            tables.push_back({name, result == ObjectFound ? source.fullName : name});
        }
        const auto built = ViewDdl(verb, connectionType, *columns, tables, definition);
        // No statement is built when the columns name no source table, and the user is told so.
        if (!built) {
            lastErrorText = noSourceTables;
            return false;
        }
        ddl = *built;
    }

    if (!execute) {
        // A script keeps its tokens as they stand. Outside script mode their values are written
        // first, and a refused value leaves the output without the statement.
        if (!scriptMode && !WriteStatementValues(object, ddl))
            return false;
        AppendOutput(ddl);
        return true;
    }
    // Run as a block: cut into its statements first, then each one's tokens
    // replaced. It leaves in the output text what it ran.
    structQxlTask context = view->GetJobContext();
    // What is shown here still has its tokens, because they are replaced later, statement by
    // statement.
    view->ShowStatement(ddl);
    if (!ExecuteSql(object, ddl, context, false))
        return false;
    return created();
}

// Dropping a missing view counts as success when executing. The statement is appended to the
// output before it runs, so it can be read there even if the database then rejects it.
bool TargetOperations::DropView(structQxlObject& object, bool execute)
{
    ClearDiagnostics();
    if (!CheckTableExists(object))
        return false;
    // The message is set although the result is true, so a caller cannot take a filled
    // lastErrorText as a sign of failure.
    if (execute && object.exists == 0) {
        lastErrorText = Format("%s %s does not exist.", object.typeName.c_str(), object.fullName.c_str());
        return true;
    }
    const auto dropped = [&] {
        if (execute)
            object.exists = 0;
        return true;
    };

    if (object.targetDbType == DatabaseType::Hive) {
        if (execute)
            return RunVrnOperation(object.connectionKey, object.objectKey, vrnDropAction) && dropped();
        std::vector<std::string> statements;
        if (!GetVrnDropDdl(object, object.objectKey, statements))
            return false;
        for (const std::string& statement : statements)
            AppendOutput(statement);
        return true;
    }

    std::string statement;
    if (object.targetDbType == DatabaseType::Custom) {
        structQxlConnection connection;
        if (!ReadCustomConnection(object.connectionKey, connection))
            return false;
        if (!connection.attributes.dropViewSql.empty())
            statement = StripSqlComments(connection.attributes.dropViewSql);
    }
    // This serves the built-in database types and also a custom connection that has no drop
    // statement of its own.
    if (statement.empty())
        statement = DropViewStatement(object.targetDbType, object.terminator);
    // Values are written before a connection is taken, so a refusal here has none to give back.
    // The same text is then both shown and run.
    if (!WriteStatementValues(object, statement))
        return false;
    AppendOutput(statement);
    if (!execute)
        return true;

    int entry = -1;
    Rdbms::SessionStatement* session = nullptr;
    if (!GetConnection(object.connectionKey, entry, session))
        return false;
    // The database must be chosen on the same pool entry that runs the drop, and before it.
    if (object.targetDbType == DatabaseType::ParallelDataWarehouse)
        UseDatabase(entry, object.database);
    // True means that an error was reported; object.exists then keeps its value.
    if (ReportOdbcError(entry, session->ExecuteDirect(statement), statement, "Drop view failed!\n", true, true, true,
                        true, true))
        return false;
    ReleaseConnection(entry);
    return dropped();
}

}  // namespace Quorix::TargetAccess
