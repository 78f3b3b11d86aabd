#include "repository/TriggerFolders.h"

#include "common/DatabaseTypes.h"
#include "common/PathText.h"
#include "common/SqlDialectSpelling.h"
#include "common/SqlQuoting.h"
#include "repository/ParameterOrigin.h"

#include <algorithm>

std::optional<std::string> TriggerFoldersQuery(const std::string& tablePrefix, std::int32_t repositoryType,
                                               std::string_view parameterName)
{
    const std::optional<std::string> prefix = TriggerPrefixCandidate(parameterName);
    if (!prefix)
        return std::nullopt;
    const auto trimmed = [repositoryType](const std::string& text) {
        return repositoryType == DatabaseType::Teradata ? "TRIM(BOTH FROM " + text + ")" : "LTRIM(RTRIM(" + text + "))";
    };
    return "SELECT lt_file_path, lt_trig_path FROM " + tablePrefix + "qx_load_tab WHERE UPPER(" +
        trimmed("lt_trig_prefix") + ") = UPPER(" + trimmed(QuoteSqlLiteral(*prefix)) + ")" +
        StatementEnd(repositoryType);
}

void AddTriggerFolders(std::vector<std::string>& folders, const std::string& filePath, const std::string& triggerPath)
{
    for (const std::string& path : {filePath, triggerPath}) {
        const std::string folder = FolderBeforeToken(path);
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
}
