// Reading an index's definition from the repository, the first step of
// creating and of dropping it, with its refusals: an inactive index, a
// Teradata primary index, an index of a Netezza table.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "repository/IndexDefinitionReads.h"
#include "target/sql/IndexSql.h"

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t IndexObjectType = 10;
}  // namespace

// The object is both input and output: given an index, it comes back describing the owning table,
// whose connection and database type the callers use from then on. The definition is meaningful
// only when the result is true.
bool TargetOperations::ReadIndexDefinition(structQxlObject& object, int32_t indexKey, bool forCreate,
                                           IndexDefinition& index)
{
    if (metaCom == nullptr)
        return false;
    IndexHeaderReader reader(*metaCom);
    if (!RepositoryReadWorked(reader.Open(indexKey, forCreate)))
        return false;

    // Closes the reader, picks the wording for creating or dropping, and returns false so that a
    // check can refuse in a single return statement.
    const auto refuse = [&](const char* whenCreating, const char* whenDropping) {
        reader.Close();
        lastErrorText = forCreate ? whenCreating : whenDropping;
        view->ShowInfo(lastErrorText);
        return false;
    };
    bool found = false;
    IndexHeaderRow row;
    // Reads to the end. Should several rows come back, each passes the same checks and the last
    // one supplies the definition.
    for (;;) {
        const auto fetched = reader.Next(row);
        if (fetched == IndexHeaderReader::Fetched::Failed) {
            TakeMetaError();
            return false;
        }
        if (fetched == IndexHeaderReader::Fetched::End)
            break;
        found = true;
        // Given the index object itself, the operation works on the table
        // that owns the index. The header's statement stays open meanwhile.
        if (row.tableKey != object.objectKey) {
            // Once the key is replaced, further rows of the same table skip the lookup.
            object.objectKey = row.tableKey;
            // Preset to an error, so that a lookup which leaves the result unset counts as failed.
            int result = ObjectLookupError;
            metaCom->GetObjectInfo(result, object, false, false);
            if (result != ObjectFound) {
                reader.Close();
                TakeMetaError();
                return false;
            }
            if (object.targetDbType == DatabaseType::Netezza)
                return refuse("Indexes are not supported on the target database!\n",
                              "Indexes are not supported on the index target database!\n");
        }
        if (row.active == "N")
            return refuse("Index is flagged as Inactive so will not be created!\n",
                          "Index is flagged as Inactive so will not be dropped!\n");
        // Needs the database type of the owning table, so it must follow the lookup above. An
        // index type starting with "P" is refused on Teradata but passes on other targets.
        if (object.targetDbType == DatabaseType::Teradata && row.indexType.starts_with("P"))
            return refuse("Index is flagged as a Primary Index so will not be created!\n",
                          "Index is flagged as a Primary Index so will not be dropped!\n");

        // On Db2 a missing percentage becomes -1 and stays distinct from a stored 0; on other
        // targets both end up as 0.
        const int32_t unsetPercent = object.targetDbType == DatabaseType::Db2 ? -1 : 0;
        // The reset drops values and partitions of an earlier row. The cast then copies just the
        // shared header fields, and the percentages, optional in the row, are filled in separately
        // below.
        index = IndexDefinition {};
        static_cast<IndexHeaderFields&>(index) = row;
        index.indexKey = indexKey;
        index.pctFree = row.pctFree.value_or(unsetPercent);
        index.pctFree2 = row.pctFree2.value_or(unsetPercent);
        index.minPctUsed = row.minPctUsed.value_or(unsetPercent);
        // For other targets, and for Oracle indexes without a partition type, the partition list
        // stays empty.
        if (object.targetDbType == DatabaseType::Oracle && !index.partitionType.empty()) {
            int count = 0;
            GetOraclePartitions(object, count, index.partitions);
        }
    }
    reader.Close();
    // Reached without a row only when the query worked but matched nothing; a failed fetch has
    // already returned.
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
    // The entry goes through ErrorLog with status "I" and empty database code and message, as it
    // records information and not a failure.
    view->ErrorLog("I", task.jobName, task.taskName, task.sequence, message, "", "", task.taskKey, task.jobKey, "");
}

bool TargetOperations::CustomIndexStatement(const structQxlObject& table, int32_t indexKey, OperationType operation,
                                            std::string& statement)
{
    structQxlObject indexObject = table;
    indexObject.objectKey = indexKey;
    indexObject.objectType = IndexObjectType;
    // Naming the table as parent makes EvaluateDdlTemplate use the table's template: for index 501
    // of table 200 it looks up 200 but renders 501.
    indexObject.parentKey = table.objectKey;
    indexObject.parentType = table.objectType;
    DatabaseTypeDescriptor descriptor = DatabaseTypeDescriptor::None;
    // There are three outcomes: true with a statement when rendered, true with an empty statement
    // when no template is linked, and false when an error text was left.
    return EvaluateDdlTemplate(indexObject, operation, statement, descriptor) || lastErrorText.empty();
}

}  // namespace Quorix::TargetAccess
