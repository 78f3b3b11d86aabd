#include "tasks/hostscript/LoadFileSettings.h"

#include "common/DatabaseTypes.h"
#include "common/Format.h"
#include "common/SqlDialectTokens.h"
#include "common/SqlQuoting.h"

namespace {

std::size_t CharacterCount(const std::string& utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

}  // namespace

std::string JoinDirectoryAndName(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name;
    const char last = directory.back();
    return directory + (last == '/' || last == '\\' ? "" : "/") + name;
}

void MakeLoadFilePaths(LoadFileSettings& settings)
{
    settings.dataFilePath =
        settings.fileName.empty() ? std::string() : JoinDirectoryAndName(settings.filePath, settings.fileName);
    settings.triggerFilePath =
        settings.triggerName.empty() ? std::string() : JoinDirectoryAndName(settings.triggerPath, settings.triggerName);
    settings.waitTarget = settings.triggerFilePath.empty() ? settings.dataFilePath : settings.triggerFilePath;
}

std::string BuildLoadFileSettingsQuery(const std::string& tablePrefix, std::int32_t repositoryType,
                                       std::int32_t loadKey)
{
    return "Select lt_file_wait, lt_wait_action, lt_file_name, lt_file_path, lt_file_name_rename, "
           "lt_file_path_rename, lt_trig_name, lt_trig_path, lt_trig_name_rename, lt_trig_path_rename, "
           "lt_trig_delimiter, lt_trig_prefix  from " +
        tablePrefix + Format("qx_load_tab where lt_obj_key = %d", loadKey) +
        (repositoryType == DatabaseType::Oracle ? "" : ";");
}

std::string BuildTriggerParameterClear(const std::string& tablePrefix, std::int32_t repositoryType,
                                       const std::string& triggerPrefix)
{
    const std::string namePrefix = triggerPrefix + "_";
    const std::string compare = ReplaceSqlDialectTokens(
        Format("%%QXSUBSTRING%%(dss_parameter_name, 1, %zu) = ", CharacterCount(namePrefix)), repositoryType);
    return "Update " + tablePrefix + "dss_parameter set dss_parameter_value = NULL where " + compare +
        QuoteSqlLiteral(namePrefix) + " ";
}

std::string BuildParameterWriteCall(const std::string& tablePrefix, std::int32_t repositoryType,
                                    const std::string& name, const std::string& value, const std::string& comment)
{
    return std::string("{") + (repositoryType == DatabaseType::Oracle ? "?=" : "") + "Call " + tablePrefix +
        "QxParameterWrite(" + QuoteSqlLiteral(name) + "," + QuoteSqlLiteral(value) + "," + QuoteSqlLiteral(comment) +
        ")}";
}

std::int32_t WaitActionStatus(const std::string& waitAction)
{
    switch (waitAction.empty() ? '\0' : waitAction[0]) {
    case 'S': return 1;
    case 'W': return -1;
    case 'E': return -2;
    default: return -3;
    }
}
