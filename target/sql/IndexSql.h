#pragma once
// Index statements by database type: the repository queries of an index's
// definition and columns, the keyword options a definition carries, and the
// statements that create and drop the index.

#include <cstdint>
#include <string>
#include <vector>

#include "repository/IndexDefinitionReads.h"
#include "repository/structQxlObject.h"

namespace Quorix::TargetAccess {

// One qx_index_header row, with what the target adds to it: a NULL
// free-space percentage reads as 0 (on DB2 as -1).
struct IndexDefinition : IndexHeaderFields {
    int32_t indexKey = 0;
    int32_t pctFree = 0;
    int32_t pctFree2 = 0;
    int32_t minPctUsed = 0;
    // Oracle: the table's partitions, when the index is partitioned.
    std::vector<std::string> partitions;

    bool IsUnique() const;
    bool IsClustered() const;
    bool IsPartitioned() const { return !partitions.empty(); }
    // Created and dropped as the table's primary-key constraint: unique,
    // key type 'A', on SQL Server, DB2 or an Oracle table it is not
    // partitioned on.
    bool IsConstraint(int32_t databaseType) const;
};

// The keyword entries of ih_index_options that creating an index reads.
struct IndexOptions {
    std::string functionIndex;
    bool invisible = false;
    std::string createStats;
    bool columnstore = false;
    bool sortInTempdb = false;
    std::string buildOptions;
    std::string dataCompression;
    bool computeStatistics = false;
    bool compressedGiven = false;
    int32_t compressed = 0;
};
IndexOptions ParseIndexOptions(const std::string& options);

// The index name where a statement names the index by the table's place:
// the table's reference name with its last part, the table's name,
// replaced by it.
std::string QualifiedIndexName(const structQxlObject& table, const std::string& indexName);

// What the CREATE statement is made of besides the definition.
struct IndexStatementInput {
    int32_t databaseType = 0;
    std::string referenceName;
    std::string qualifiedName;
    // Joined by "," in column order; empty when the index has none.
    std::string columns;
    std::string includedColumns;
};

// The CREATE INDEX (or ADD CONSTRAINT) statement, trimmed, without
// terminator; empty when the index has no column list and is not a
// clustered columnstore index, which takes none.
std::string CreateIndexStatement(const IndexDefinition& index, const IndexOptions& options,
                                 const IndexStatementInput& input);

// The statements after a built create: Oracle's constraint index without
// logging, Greenplum's clustering on a clustered index.
std::vector<std::string> CreateIndexFollowUps(const IndexDefinition& index, const IndexStatementInput& input);

// The statement that drops the index (or the constraint), with the table's
// terminator.
std::string DropIndexStatement(const IndexDefinition& index, const structQxlObject& table);

}  // namespace Quorix::TargetAccess
