#include "scheduler/service/SchedulerContext.h"

#include "scheduler/service/IniFileReader.h"

bool ReadSettingsAndOpenLog(SchedulerContext& context, const std::vector<StartLine>& linesAfterBanner)
{
    IniFileReader reader(context.settings, context.log, context.iniEnvironment);
    if (!reader.ReadIniFile(1))
        reader.ReadIniFile(2);
    context.log.OpenLogFile();
    context.log.WriteLog(context.banner, LogLevel::Fatal);
    for (const StartLine& line : linesAfterBanner)
        context.log.WriteLog(line.text, line.level);
    for (const std::string& rejected : reader.RejectedLines())
        context.log.WriteLog(rejected, LogLevel::Error);
    if (context.settingsRead)
        context.settingsRead(reader.FilePath());
    return reader.PasswordGiven();
}
