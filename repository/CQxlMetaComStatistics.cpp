#include "repository/CQxlMetaCom.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/MetaConnectionSettings.h"
#include "common/SqlQuoting.h"
#include "repository/RepositoryStatement.h"
#include "repository/StatisticsCommand.h"

namespace {
constexpr int32_t indexObjectType = 10;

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

bool CQxlMetaCom::GetStatisticsCommand(structQxlObject object, int action, std::string& command,
                                       const StatementDatabase& database)
{
    command.clear();
    const bool isIndex = object.objectType == indexObjectType;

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
        StatementSubstitutions(object, candidate, database);
        command = candidate;
    } else if (!BuiltInStatisticsCommand(object, owner, action, command, lastErrorText)) {
        return false;
    }

    if (!command.empty() && object.targetDbType == DatabaseType::Db2)
        command = "CALL SYSPROC.ADMIN_CMD('" + EscapeSqlQuotes(command) + "')";
    return true;
}
