// Reading an index's definition from the repository, the first step of
// creating and of dropping it, with its refusals: an inactive index, a
// Teradata primary index, an index of a Netezza table.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "repository/RepositoryStatement.h"
#include "target/sql/IndexSql.h"

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t IndexObjectType = 10;
constexpr size_t NameSize = 65;
constexpr size_t FlagSize = 2;
constexpr size_t LongTextSize = 4001;
}  // namespace

bool TargetOperations::ReadIndexDefinition(structQxlObject& object, int32_t indexKey, bool forCreate,
                                           IndexDefinition& index)
{
    if (metaCom == nullptr)
        return false;
    RepositoryStatement statement(*metaCom);
    if (!statement.Acquired())
        return false;
    BoundText name(NameSize), indexType(FlagSize), keyType(FlagSize), foreign(FlagSize), unique(FlagSize),
        tablespace(NameSize), partitionType(FlagSize), clustered(FlagSize), options(LongTextSize), bufferPool(FlagSize),
        hashPartition(LongTextSize), hashOrderBy(LongTextSize), where(LongTextSize), active(FlagSize);
    BoundInteger tableKey, initialKb, nextKb, minExtents, maxExtents, pctIncrease, parallel, pctFree, pctFree2,
        minPctUsed;
    int column = 0;
    statement.Bind(++column, name);
    statement.Bind(++column, tableKey);
    statement.Bind(++column, indexType);
    statement.Bind(++column, keyType);
    statement.Bind(++column, foreign);
    statement.Bind(++column, unique);
    if (forCreate) {
        statement.Bind(++column, tablespace);
        for (BoundInteger* number : {&initialKb, &nextKb, &minExtents, &maxExtents, &pctIncrease})
            statement.Bind(++column, *number);
        statement.Bind(++column, partitionType);
        statement.Bind(++column, parallel);
        statement.Bind(++column, clustered);
        statement.Bind(++column, options);
        statement.Bind(++column, bufferPool);
        statement.Bind(++column, pctFree);
        statement.Bind(++column, hashPartition);
        statement.Bind(++column, hashOrderBy);
        statement.Bind(++column, pctFree2);
        statement.Bind(++column, minPctUsed);
        statement.Bind(++column, where);
    } else {
        statement.Bind(++column, partitionType);
    }
    statement.Bind(++column, active);
    if (!statement.Execute(IndexHeaderQuery(indexKey, forCreate), "Attempt to find index header has failed!\n")) {
        TakeMetaError();
        return false;
    }

    const auto refuse = [&](const char* whenCreating, const char* whenDropping) {
        statement.Release();
        lastErrorText = forCreate ? whenCreating : whenDropping;
        view->ShowInfo(lastErrorText);
        return false;
    };
    bool found = false;
    for (;;) {
        const auto fetched = statement.Fetch("Attempt to read index header has failed!\n");
        if (fetched == RepositoryStatement::Fetched::Failed) {
            TakeMetaError();
            return false;
        }
        if (fetched == RepositoryStatement::Fetched::NoData)
            break;
        found = true;
        // Given the index object itself, the operation works on the table
        // that owns the index.
        if (tableKey.Value() != object.objectKey) {
            object.objectKey = tableKey.Value();
            int result = ObjectLookupError;
            metaCom->GetObjectInfo(result, object, false, false);
            if (result != ObjectFound) {
                statement.Release();
                TakeMetaError();
                return false;
            }
            if (object.targetDbType == DatabaseType::Netezza)
                return refuse("Indexes are not supported on the target database!\n",
                              "Indexes are not supported on the index target database!\n");
        }
        if (active.Value() == "N")
            return refuse("Index is flagged as Inactive so will not be created!\n",
                          "Index is flagged as Inactive so will not be dropped!\n");
        if (object.targetDbType == DatabaseType::Teradata && indexType.Value().starts_with("P"))
            return refuse("Index is flagged as a Primary Index so will not be created!\n",
                          "Index is flagged as a Primary Index so will not be dropped!\n");

        const int32_t unsetPercent = object.targetDbType == DatabaseType::Db2 ? -1 : 0;
        index = IndexDefinition {};
        index.indexKey = indexKey;
        index.name = name.Value();
        index.tableKey = tableKey.Value();
        index.indexType = indexType.Value();
        index.keyType = keyType.Value();
        index.unique = unique.Value();
        index.tablespace = tablespace.Value();
        index.initialKb = initialKb.Value();
        index.nextKb = nextKb.Value();
        index.minExtents = minExtents.Value();
        index.maxExtents = maxExtents.Value();
        index.pctIncrease = pctIncrease.Value();
        index.partitionType = partitionType.Value();
        index.parallel = parallel.Value();
        index.clustered = clustered.Value();
        index.options = options.Value();
        index.bufferPool = bufferPool.Value();
        index.pctFree = pctFree.Value(unsetPercent);
        index.hashPartition = hashPartition.Value();
        index.hashOrderBy = hashOrderBy.Value();
        index.pctFree2 = pctFree2.Value(unsetPercent);
        index.minPctUsed = minPctUsed.Value(unsetPercent);
        index.where = where.Value();
        index.active = active.Value();
        if (object.targetDbType == DatabaseType::Oracle && !index.partitionType.empty()) {
            int count = 0;
            GetOraclePartitions(object, count, index.partitions);
        }
    }
    statement.Release();
    if (!found) {
        lastErrorText = Format("The repository holds no index with the key %d.", indexKey);
        view->ShowInfo(lastErrorText);
        return false;
    }
    return true;
}

void TargetOperations::LogInformation(const std::string& message)
{
    const structQxlTask task = CurrentTask();
    view->ErrorLog("I", task.jobName, task.taskName, task.sequence, message, "", "", task.taskKey, task.jobKey, "");
}

bool TargetOperations::CustomIndexStatement(const structQxlObject& table, int32_t indexKey, OperationType operation,
                                            std::string& statement)
{
    structQxlObject indexObject = table;
    indexObject.objectKey = indexKey;
    indexObject.objectType = IndexObjectType;
    indexObject.parentKey = table.objectKey;
    indexObject.parentType = table.objectType;
    DatabaseTypeDescriptor descriptor = DatabaseTypeDescriptor::None;
    return EvaluateDdlTemplate(indexObject, operation, statement, descriptor) || lastErrorText.empty();
}

}  // namespace Quorix::TargetAccess
