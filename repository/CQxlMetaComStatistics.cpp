#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "repository/CQxlMetaComMetadataAccess.h"
#include "repository/RepositoryStatement.h"

namespace {
constexpr int32_t indexObjectType = 10;
constexpr int32_t analyzeAction = 11;
constexpr int32_t quickAnalyzeAction = 12;
constexpr int32_t statisticsAction = 13;
constexpr int32_t quickStatisticsAction = 14;
constexpr int32_t samplePercent = 3;

std::string StoredCommandColumn(int32_t action)
{
    switch (action) {
    case analyzeAction: return "ta_text_5 ";
    case quickAnalyzeAction: return "ta_text_6 ";
    case quickStatisticsAction: return "ta_text_8 ";
    default: return "ta_text_7 ";
    }
}

std::string DefaultIndexCommandColumn(int32_t action)
{
    switch (action) {
    case analyzeAction: return "ta_text_9 ";
    case quickAnalyzeAction: return "ta_text_10 ";
    case quickStatisticsAction: return "ta_text_12 ";
    default: return "ta_text_11 ";
    }
}

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The stored command of one object (0: the default row); false when it
// could not be read.
bool ReadStoredCommand(CQxlMetaCom& meta, const std::string& column, int32_t objectKey, std::string& command)
{
    RepositoryStatement statement(meta);
    if (!statement.Acquired())
        return false;
    const auto settings = GetMetaSettings();
    const std::string sql = "SELECT " + column + Format("FROM %sqx_table_attributes ", settings->MetaSchema.c_str()) +
        Format("WHERE ta_obj_key = %d AND ta_type = 'S' ", objectKey) + settings->MetaStatementTerminator;
    BoundText text(4000);
    statement.Bind(1, text);
    if (!statement.Execute(sql, "Attempt to find object stats has failed!\n"))
        return false;
    const auto fetched = statement.Fetch("Attempt to read object stats has failed!\n");
    if (fetched == RepositoryStatement::Fetched::Failed)
        return false;
    if (fetched == RepositoryStatement::Fetched::Row)
        command = Trim(text.Value());
    return true;
}
}  // namespace

bool CQxlMetaCom::GetStatisticsCommand(structQxlObject object, int action, std::string& command)
{
    command.clear();
    const bool isIndex = object.objectType == indexObjectType;
    const bool full = action == analyzeAction || action == statisticsAction;

    std::string candidate;
    if (object.objectKey > 0 && !ReadStoredCommand(*this, StoredCommandColumn(action), object.objectKey, candidate))
        return false;
    if (candidate.empty() &&
        !ReadStoredCommand(*this, isIndex ? DefaultIndexCommandColumn(action) : StoredCommandColumn(action), 0,
                           candidate))
        return false;

    structQxlObject owner = object;
    if (isIndex && !GetIndexOwner(owner))
        return false;

    if (!candidate.empty()) {
        if (isIndex)
            object.schema = owner.schema;
        candidate = SubstituteExtendedProperties(candidate, object.name);
        candidate = SubstituteParameters(candidate);
        CQxlMetaComMetadataAccess access(*this);
        Quorix::MetadataReferenceTokenReplacer(access).Replace(object, candidate, false);
        command = candidate;
    } else {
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
            if (isIndex)
                command = full ? Format("COLLECT STATISTICS ON %s ", table)
                               : Format("COLLECT STATISTICS USING SAMPLE ON %s ", table);
            else if (full)
                command = Format("COLLECT STATISTICS ON %s ", table);
            else {
                lastErrorText = "Quick Statistics/Analyze (Sampling) not available for Teradata Tables";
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
                lastErrorText = "Quick Statistics/Analyze (Sampling) not available for Netezza Tables";
                return false;
            }
            command = Format("GENERATE STATISTICS ON %s ", table);
            break;
        case DatabaseType::Greenplum:
        case DatabaseType::ParAccel:
            if (!full) {
                lastErrorText = Format("Quick Statistics/Analyze (Sampling) not available for %s Tables",
                                       DatabaseTypeName(object.targetDbType).c_str());
                return false;
            }
            command = Format("ANALYZE %s ", table);
            break;
        default: break;
        }
    }

    if (!command.empty() && object.targetDbType == DatabaseType::Db2)
        command = "CALL SYSPROC.ADMIN_CMD('" + EscapeSqlQuotes(command) + "')";
    return true;
}
