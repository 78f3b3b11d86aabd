// Creating one index of a target table from its repository definition, with
// the statements Oracle constraints and Greenplum clustered indexes need
// after it, and rebuilding the indexes of a selection.

#include "target/TargetOperations.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "repository/CQxlMetaCom.h"
#include "repository/IndexDefinitionReads.h"
#include "target/StatementOutput.h"
#include "target/sql/IndexSql.h"
#include "target/sql/TargetNames.h"

namespace Quorix::TargetAccess {
namespace {
constexpr int32_t IndexObjectType = 10;

// The index's column names (or, with `included`, its included columns),
// trimmed and joined by ","; false when they cannot be read.
bool ReadIndexColumns(TargetOperations& operations, int32_t indexKey, bool sqlServerTarget, bool included,
                      std::string& columns)
{
    // Cleared first, so that a failed read never leaves an earlier list behind.
    columns.clear();
    std::vector<std::string> names;
    if (!operations.RepositoryReadWorked(
            ReadIndexColumnNames(*operations.metaCom, indexKey, sqlServerTarget, included, names)))
        return false;
    // Names that are blank after trimming are skipped, so no empty entry arises: " A", "" and "B "
    // give "A,B".
    for (const std::string& name : names)
        if (const std::string column = Trim(name); !column.empty())
            columns += (columns.empty() ? "" : ",") + column;
    // An index without columns still counts as a successful read; CreateIndex refuses it later,
    // when no statement can be made from it.
    return true;
}

// What of the definition cannot stand in its statement, in words, or
// empty. The option, filter and storage texts are pieces of SQL.
std::string UnusableIndexPart(const IndexDefinition& index, const IndexOptions& options,
                              const IndexStatementInput& input)
{
    // Only the first unusable part is reported: partitions are checked first, then the column
    // lists, then the SQL fragments.
    for (const std::string& partition : index.partitions)
        if (!IsSafeObjectName(partition))
            return Format("The partition \"%s\"", partition.c_str());
    const std::string unusable =
        FirstUnsafeNameList({{"columns", input.columns}, {"included columns", input.includedColumns}});
    return !unusable.empty() ? unusable
                             : FirstUnsafeFragment({{"function index", options.functionIndex},
                                                    {"build options", options.buildOptions},
                                                    {"data compression", options.dataCompression},
                                                    {"statistics option", options.createStats},
                                                    {"filter", index.where},
                                                    {"hash partition", index.hashPartition},
                                                    {"hash order", index.hashOrderBy},
                                                    {"tablespace", index.tablespace}});
}
}  // namespace

// Takes the object by value because ReadIndexDefinition may replace it with the table that owns
// the index; the caller's copy stays as it was. Hive goes through the VRN calls, a custom target
// may use a linked template, and the rest get a statement built from the definition. With execute
// false the statements are only written to the output, and true then means that they could be
// produced.
bool TargetOperations::CreateIndex(structQxlObject object, int32_t indexKey, bool execute)
{
    IndexDefinition index;
    if (!ReadIndexDefinition(object, indexKey, true, index))
        return false;
    const IndexOptions options = ParseIndexOptions(index.options);
    const int32_t type = object.targetDbType;
    // The common end of the successful paths. A run without execution stamps and logs nothing. The
    // copy carries the index's key and type, so the time stamps are updated for the index while
    // object still describes the table.
    const auto created = [&] {
        if (execute) {
            structQxlObject stamped = object;
            stamped.objectKey = indexKey;
            stamped.objectType = IndexObjectType;
            metaCom->UpdateMetaTimestamps(stamped);
            LogInformation(Format("%s created.", index.name.c_str()));
        }
        return true;
    };

    if (type == DatabaseType::Hive) {
        if (execute) {
            view->BeginProgress(Format("Creating Index %s.", index.name.c_str()), false);
            const bool ran = RunVrnOperation(object.connectionKey, indexKey, vrnCreateAction);
            // Progress ends before the result is looked at, so that it is closed after a failure
            // too.
            view->EndProgress();
            if (!ran) {
                view->ShowError(lastErrorText);
                return false;
            }
            return created();
        }
        std::vector<std::string> statements;
        // Without execution the VRN statements are fetched and listed instead of the action being
        // run.
        if (!metaCom->GetVrnCreateDdl(object.connectionKey, indexKey, false, false, lastErrorText, statements)) {
            if (!lastErrorText.empty())
                AppendOutput(lastErrorText);
            return false;
        }
        for (const std::string& statement : statements)
            AppendOutput(statement);
        return created();
    }

    std::string statement;
    // Success with an empty statement means that no template is linked; the block below then
    // builds the statement from the definition as for other targets.
    if (type == DatabaseType::Custom && !CustomIndexStatement(object, indexKey, createIndexDdlOperation, statement))
        return false;

    IndexStatementInput input;
    input.databaseType = type;
    input.referenceName = object.referenceName;
    input.qualifiedName = QualifiedIndexName(object, index.name);
    // Stays empty when a template supplied the statement, so no follow-up is run after rendered
    // DDL.
    std::vector<std::string> followUps;
    // Rendered DDL skips this whole block: no name checks, no added terminator and no replacement
    // of parameters are applied to it here.
    if (statement.empty()) {
        if (!IsUsableName(index.name) || !IsUsableName(object.referenceName))
            return false;
        // A columnstore index includes no columns, and a clustered one has
        // no key columns either.
        const bool columnstore =
            options.columnstore && (type == DatabaseType::SqlServer || type == DatabaseType::ParallelDataWarehouse);
        // Short-circuiting decides what is read. An ordinary SQL Server index reads key and
        // included columns, a non-clustered columnstore index only its key columns, a clustered
        // columnstore index neither. On other targets only the key columns are read.
        if (!(columnstore && index.IsClustered()) &&
            (!ReadIndexColumns(*this, indexKey, type == DatabaseType::SqlServer, false, input.columns) ||
             (type == DatabaseType::SqlServer && !columnstore &&
              !ReadIndexColumns(*this, indexKey, true, true, input.includedColumns))))
            return false;
        // Has to come after the column lists are read, because it checks them along with the
        // options, and before any of these texts is joined into SQL.
        if (const std::string unusable = UnusableIndexPart(index, options, input); !unusable.empty())
            return Refuse(unusable + Format(" of index %s cannot stand in a statement.", index.name.c_str()));
        statement = CreateIndexStatement(index, options, input);
        if (statement.empty())
            return Refuse(Format("Index %s has no columns, so it cannot be created.", index.name.c_str()));
        // The terminator is added only after the test for an empty statement; added earlier, it
        // would hide that an index has no columns.
        statement += object.terminator;
        if (!WriteStatementValues(object, statement, StatementTokens::ParametersOnly))
            return false;
        // Derived from the definition and the input, not from the finished statement, so the
        // object's terminator is not carried over to them.
        followUps = CreateIndexFollowUps(index, input);
    }

    // Written before execution, so the output holds the statement even when the target rejects it.
    AppendOutput(statement);
    if (execute) {
        int entry = -1;
        Rdbms::SessionStatement* session = nullptr;
        if (!GetConnection(object.connectionKey, entry, session))
            return false;
        view->BeginProgress(Format("Creating Index  %s.", index.name.c_str()), false);
        const odbc::SQLRETURN rc = session->ExecuteDirect(statement);
        view->EndProgress();
        // A true result means that the call failed and was reported.
        if (ReportOdbcError(entry, rc, statement,
                            Format("Attempt to create index %s on %s %s has failed.\n", index.name.c_str(),
                                   object.typeName.c_str(), object.fullName.c_str()),
                            true, true, true, true, true))
            return false;
        // Released before the follow-ups, which are given the connection key and not this entry.
        ReleaseConnection(entry);
    }
    // Follow-ups run in order once the index exists. If one fails, the method returns false
    // although the index is already on the target, and neither the time stamp nor the log entry is
    // written.
    for (const std::string& followUp : followUps) {
        AppendOutput(followUp);
        if (execute &&
            !RunCheckedStatement(object.connectionKey, followUp,
                                 Format("Attempt to alter index %s on %s %s has failed.\n", index.name.c_str(),
                                        object.typeName.c_str(), object.fullName.c_str())))
            return false;
    }
    return created();
}

// The return value only tells whether the list of indexes could be read. Single failures show in
// the counters: if the second of three indexes cannot be created, the result is true with created
// 2 and failed 1.
bool TargetOperations::RebuildIndexes(structQxlObject object, bool dropFirst, bool execute, int32_t& created,
                                      int32_t& failed, int32_t& dropped, bool byIndexKey, bool dueOnly)
{
    // Reset before the first possible return, so the caller never sees counts from an earlier run.
    created = 0;
    failed = 0;
    dropped = 0;
    if (metaCom == nullptr)
        return false;
    TableIndexList list;
    list.key = object.objectKey;
    if (!metaCom->GetTableIndexes(object, byIndexKey, list, false, dueOnly, true)) {
        TakeMetaError();
        return false;
    }
    // Each index is dropped just before it is created again.
    for (const uint32_t key : list.indexKeys) {
        const auto indexKey = static_cast<int32_t>(key);
        // A drop that fails is merely not counted; the index is still created afterwards, and that
        // attempt decides between created and failed.
        if (dropFirst && DropIndex(object, indexKey, execute))
            ++dropped;
        // The conditional yields one of the two counters itself, and the increment applies to that
        // one.
        ++(CreateIndex(object, indexKey, execute) ? created : failed);
    }
    return true;
}

bool TargetOperations::CreateIndexes(structQxlObject object, bool execute, int32_t& created, int32_t& failed,
                                     int32_t& dropped)
{
    // An object that is itself an index has its key looked up as an index key; for other types the
    // key stands for the table.
    const bool byIndexKey = object.objectType == IndexObjectType;
    return RebuildIndexes(object, true, execute, created, failed, dropped, byIndexKey, true);
}

bool TargetOperations::BuildIndexes(structQxlObject object, bool execute, int32_t& created, int32_t& failed,
                                    int32_t& dropped)
{
    // Unlike CreateIndexes, this passes false for both byIndexKey and dueOnly, whatever the type
    // of the object.
    return RebuildIndexes(object, true, execute, created, failed, dropped, false, false);
}

}  // namespace Quorix::TargetAccess
