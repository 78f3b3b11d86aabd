#include "repository/ViewAliasReads.h"

#include "common/MetaConnectionSettings.h"
#include "repository/RepositoryStatement.h"
#include "repository/TargetObjectQueries.h"

RepositoryRead ReadViewAliases(CQxlMetaCom& meta, int32_t viewKey, std::vector<ViewAlias>& aliases)
{
    const auto settings = GetMetaSettings();
    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return RepositoryRead::NoStatement;
    BoundInteger key, target, order, connection;
    BoundText name(65), database(65), schema(65), description(4001), active(2), where(4001), type(2), attributes(4001),
        lockMode(24), targetDatabase(65), targetSchema(65);
    int column = 0;
    statement.Bind(++column, key);
    statement.Bind(++column, name);
    statement.Bind(++column, target);
    statement.Bind(++column, database);
    statement.Bind(++column, schema);
    statement.Bind(++column, description);
    statement.Bind(++column, active);
    statement.Bind(++column, order);
    statement.Bind(++column, where);
    statement.Bind(++column, type);
    statement.Bind(++column, attributes);
    statement.Bind(++column, lockMode);
    statement.Bind(++column, connection);
    statement.Bind(++column, targetDatabase);
    statement.Bind(++column, targetSchema);
    if (!statement.Execute(ViewAliasQuery(settings->MetaSchema, viewKey, settings->MetaStatementTerminator),
                           "Attempt to find Views has failed!\n"))
        return RepositoryRead::Failed;
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to fetch Views has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed)
            return RepositoryRead::Failed;
        if (fetched == RepositoryStatement::Fetched::NoData)
            return RepositoryRead::Read;
        aliases.push_back({.key = key.Value(-1),
                           .viewName = name.Value(),
                           .targetKey = target.Value(),
                           .database = database.Value(),
                           .schema = schema.Value(),
                           .where = where.Value(),
                           .lockMode = lockMode.Value(),
                           .connectionKey = connection.Value(),
                           .targetDatabase = targetDatabase.Value(),
                           .targetSchema = targetSchema.Value()});
    }
}
