/*
 * Builds catalogue queries that read partitioning from Oracle and SQL Server, and derives DROP
 * statements from stored CREATE PARTITION texts. The drops come from plain text replacement and
 * cutting, not from parsing: AsDrop swaps the verb, then the definition after the name is cut off.
 */
#include "target/sql/PartitionSql.h"

#include "common/DatabaseTypes.h"
#include "common/SqlQuoting.h"
#include "common/TextReplace.h"
#include "target/sql/TableSql.h"

#include <algorithm>

namespace Quorix::TargetAccess {
namespace {
const std::string dropPartition = "DROP PARTITION";

std::string AsDrop(std::string text)
{
    for (const char* create : {"create partition", "Create Partition", "CREATE PARTITION"})
        ReplaceAll(text, create, dropPartition);
    return text;
}

// Where the first " as " of the text stands, in any of its three cases.
size_t FirstAs(const std::string& text)
{
    size_t first = std::string::npos;
    // npos is the largest size_t, so min passes over the spellings that are missing and yields
    // npos only when none occurs.
    for (const char* as : {" as ", " As ", " AS "})
        first = std::min(first, text.find(as));
    return first;
}
}  // namespace

std::string OraclePartitionsQuery(const std::string& schema, const std::string& table, const std::string& terminator)
{
    // Ordering by position matters because a LOCAL clause matches index partitions to the table's
    // by their order.
    return std::string("SELECT partition_name "
                       "FROM   all_tab_partitions "
                       "WHERE  UPPER(table_owner) =  UPPER(") +
        CatalogueOwner(DatabaseType::Oracle, schema) +
        ") "
        "AND    UPPER(table_name) =  UPPER(" +
        QuoteSqlLiteral(table) +
        ") "
        "ORDER BY partition_position " +
        terminator;
}

std::string SqlServerPartitioningQuery(const std::string& referenceName, const std::string& terminator)
{
    // Indexes on an ordinary filegroup drop out at the join with partition_schemes, so an
    // unpartitioned table returns no rows; DISTINCT merges indexes that share a scheme.
    return std::string("SELECT DISTINCT pf.name, ps.name "
                       "FROM   sys.tables AS t "
                       "INNER JOIN sys.indexes AS i "
                       "ON    (t.object_id = i.object_id) "
                       "INNER JOIN sys.partition_schemes AS ps "
                       "ON    (ps.data_space_id= i.data_space_id ) "
                       "INNER JOIN sys.partition_functions AS pf "
                       "ON    (pf.function_id = ps.function_id) "
                       "WHERE  t.object_id = object_id(N") +
        QuoteSqlLiteral(referenceName) + ")" + terminator;
}

std::vector<std::string> PartitionSchemeDrops(const std::string& schemeText, const std::string& terminator)
{
    std::vector<std::string> drops;
    std::string rest = AsDrop(schemeText);
    for (;;) {
        const size_t as = FirstAs(rest);
        drops.push_back(rest.substr(0, as) + terminator);
        if (as == std::string::npos)
            return drops;
        // Searching onward from the AS skips the current statement's own verb, so rest shrinks on
        // every pass and the loop ends.
        const size_t next = rest.find(dropPartition, as);
        if (next == std::string::npos)
            return drops;
        rest.erase(0, next);
    }
}

std::string PartitionFunctionDrop(const std::string& functionText, const std::string& terminator)
{
    // "CREATE PARTITION FUNCTION pf1(int) ..." becomes "DROP PARTITION FUNCTION pf1". SQL Server
    // refuses this while a scheme still uses the function, so scheme drops go first.
    const std::string drop = AsDrop(functionText);
    return drop.substr(0, drop.find('(')) + terminator;
}

}  // namespace Quorix::TargetAccess
