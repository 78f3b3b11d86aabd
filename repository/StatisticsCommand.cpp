#include "repository/StatisticsCommand.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/SqlQuoting.h"

namespace {
constexpr int32_t indexObjectType = 10;
constexpr int32_t samplePercent = 3;
}  // namespace

bool BuiltInStatisticsCommand(const structQxlObject& object, const structQxlObject& owner, int32_t action,
                              std::string& command, std::string& error)
{
    command.clear();
    const bool isIndex = object.objectType == indexObjectType;
    const bool full = action == analyzeAction || action == statisticsAction;
    const char* table = object.referenceName.c_str();
    const char* ownerName = owner.referenceName.c_str();
    const char* indexName = object.name.c_str();
    switch (object.targetDbType) {
    case DatabaseType::SqlServer:
        if (isIndex)
            command = full
                ? Format("UPDATE STATISTICS %s %s WITH FULLSCAN ", ownerName, indexName)
                : Format("UPDATE STATISTICS %s %s WITH SAMPLE %d PERCENT ", ownerName, indexName, samplePercent);
        else
            command = full ? Format("UPDATE STATISTICS %s WITH FULLSCAN ", table)
                           : Format("UPDATE STATISTICS %s WITH SAMPLE %d PERCENT ", table, samplePercent);
        break;
    case DatabaseType::Db2:
        command = Format("RUNSTATS ON TABLE %s ", isIndex ? ownerName : table);
        if (isIndex)
            command += Format("FOR INDEXES %s", indexName);
        else if (full)
            command += " WITH DISTRIBUTION AND DETAILED INDEXES ALL ";
        break;
    case DatabaseType::Teradata:
        // Teradata names an index by its table: its own name alone is read
        // as a table's.
        if (isIndex)
            command = full ? Format("COLLECT STATISTICS INDEX %s ON %s ", indexName, ownerName)
                           : Format("COLLECT STATISTICS USING SAMPLE INDEX %s ON %s ", indexName, ownerName);
        else if (full)
            command = Format("COLLECT STATISTICS ON %s ", table);
        else {
            error = "Quick Statistics/Analyze (Sampling) not available for Teradata Tables";
            return false;
        }
        break;
    case DatabaseType::Oracle:
        if (action == analyzeAction || action == quickAnalyzeAction) {
            command = Format(isIndex ? "ANALYZE INDEX %s " : "ANALYZE TABLE %s ", table);
            command += action == analyzeAction ? "COMPUTE STATISTICS " : "ESTIMATE STATISTICS SAMPLE 3 PERCENT ";
        } else {
            // The names are written into string literals of the block.
            if (isIndex)
                command = Format("BEGIN dbms_stats.gather_index_stats(ownname=>'%s', indname=>'%s' ",
                                 EscapeSqlQuotes(owner.schema).c_str(), EscapeSqlQuotes(object.name).c_str());
            else
                command = Format("BEGIN dbms_stats.gather_table_stats(ownname=>'%s', tabname=>'%s' ",
                                 EscapeSqlQuotes(object.schema).c_str(), EscapeSqlQuotes(object.name).c_str());
            if (action == quickStatisticsAction)
                command += ",estimate_percent=>'3' ";
            if (!isIndex)
                command += ", cascade=>TRUE";
            command += "); END;";
        }
        break;
    case DatabaseType::Netezza:
        if (!full) {
            error = "Quick Statistics/Analyze (Sampling) not available for Netezza Tables";
            return false;
        }
        command = Format("GENERATE STATISTICS ON %s ", table);
        break;
    case DatabaseType::Greenplum:
    case DatabaseType::ParAccel:
        if (!full) {
            error = Format("Quick Statistics/Analyze (Sampling) not available for %s Tables",
                           DatabaseTypeName(object.targetDbType).c_str());
            return false;
        }
        // ANALYZE skips an index with no more than a warning: an index's
        // statistics are gathered with its table's.
        command = Format("ANALYZE %s ", isIndex ? ownerName : table);
        break;
    default: break;
    }
    return true;
}
