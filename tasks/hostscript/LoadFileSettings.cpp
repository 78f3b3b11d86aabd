#include "tasks/hostscript/LoadFileSettings.h"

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

std::int32_t WaitActionStatus(const std::string& waitAction)
{
    switch (waitAction.empty() ? '\0' : waitAction[0]) {
    case 'S': return 1;
    case 'W': return -1;
    case 'E': return -2;
    default: return -3;
    }
}
