/*
 * Runs the loader program for one export and turns the way it ended into a status, a message and
 * three log lines. RunExportProgram gets its log path from ExportLogPath, which passes the object
 * name through ExportFileNamePart. The outcome is settled before the logging, because the first
 * line's text and level depend on it.
 */
#include "tasks/loader/ExportProgram.h"

#include <cstring>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/childprogram/ChildProgramRun.h"
#include "tasks/childprogram/LoaderArguments.h"
#include "tasks/loader/LoaderProgram.h"

namespace {

constexpr std::int32_t ExportType = 13;

}  // namespace

std::string ExportFileNamePart(const std::string& objectName)
{
    std::string name = objectName;
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

std::string ExportLogPath(const std::string& workFolder, const std::string& objectName, std::int32_t sequence)
{
    // The folder is put in front without a separator: "/work/", "sales/eu" and 12 give
    // "/work/qxl_sales_eu12.log".
    return workFolder + "qxl_" + ExportFileNamePart(objectName) + std::to_string(sequence) + ".log";
}

void RunExportProgram(TaskContext& context, std::int32_t objectKey, const std::string& objectName,
                      std::int32_t sequence, std::int32_t jobKey, std::int32_t taskKey, std::int32_t& status,
                      std::string& message)
{
    const TaskSettings& settings = context.settings;
    const std::string logFile = ExportLogPath(settings.workFolder, objectName, sequence);
    // The same path is given for both outputs, so messages and errors end up in one file. The
    // export type is passed as it is, and no database is named.
    const ChildProgramExit run = RunChildProgram({
        settings.programDirectory + LoaderProgramName,
        BuildLoaderCommandLine(ExportType, objectKey, objectName, "export", sequence, settings.logLevel, true, jobKey,
                               taskKey, std::nullopt, PositionalOptionStyle),
        logFile,
        logFile,
    });
    // The exit status is read only once the program is known to have started. Both kinds of
    // failure give -2, so only the message tells them apart.
    if (!run.Started()) {
        status = -2;
        message = "Unexpected system error when executing program QxlOdl.exe";
    } else if (*run.status != 0) {
        status = -2;
        message = "Export Failed. A fatal error occurred in the export utility";
    } else {
        status = 1;
        message = "Export Completed Normally";
    }
    // These lines carry the job key where others carry the job-thread number.
    const int error = run.error;
    context.writePlainLog(status == 1 ? LogLevel::Trace : LogLevel::Error,
                          Format("%d/%d %s. Errno %d", sequence, jobKey, message.c_str(), error));
    // The error number and the exit status are judged separately, so this line can be logged as an
    // error although the export's status is 1.
    context.writePlainLog(error != 0 ? LogLevel::Error : LogLevel::Trace,
                          Format("%d QxlOdl call. Err:%d %-100s", sequence, error, std::strerror(error)));
    context.writePlainLog(
        run.Returned() != 0 ? LogLevel::Error : LogLevel::Trace,
        Format("%d QxlOdl returned %d for Job %d, Task %d", sequence, run.Returned(), jobKey, taskKey));
}
