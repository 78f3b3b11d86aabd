#pragma once
// An export written by the loader program: the loader runs with the action
// "export" for the export object, its standard output and error going into
// one log file in the program's work folder, and its exit status becomes
// the task's status and message. The caller reads the loader's result
// files afterwards.

#include <cstdint>
#include <string>

#include "tasks/TaskContext.h"

// The object name as it stands in the names of an export's files: each "/"
// becomes "_", so that the name cannot lead out of the files' folder.
std::string ExportFileNamePart(const std::string& objectName);

// The loader's log of an export: the work folder (joined as it stands, also
// without a trailing "/"), "qxl_", the object name (ExportFileNamePart) and
// the sequence, ".log".
std::string ExportLogPath(const std::string& workFolder, const std::string& objectName, std::int32_t sequence);

// Status 1 "Export Completed Normally" when the loader ended with 0, else
// -2 with the reason.
void RunExportProgram(TaskContext& context, std::int32_t objectKey, const std::string& objectName,
                      std::int32_t sequence, std::int32_t jobKey, std::int32_t taskKey, std::int32_t& status,
                      std::string& message);
