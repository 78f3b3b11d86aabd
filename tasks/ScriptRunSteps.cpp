#include "tasks/ScriptRunSteps.h"

#include <cstdio>
#include <string>

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/TaskSteps.h"

void FailScriptLines(TaskContext& context, const std::exception& error)
{
    context.Log(LogLevel::Error, Format("Script line lookup error %s", error.what()));
    context.exchange.message = "Error fetching script lines ";
    context.exchange.status = -2;
    context.statement.Unbind();
    context.statement.CloseCursor();
}

bool ScriptFilesReleased(TaskContext& context, const GeneratedScript& script, const ScriptType& language)
{
    std::FILE* probe = nullptr;
    auto released = [&](const std::string& path, const char* kind) {
        if (context.openFileWaitingForLock(probe, path, "rt", context.exchange.taskKey, FileLockWaitSeconds, true))
            return true;
        FailTask(context,
                 Format("%s %s locked by another process (virus scanner etc.) for longer than 10 minutes.", kind,
                        path.c_str()));
        return false;
    };
    if (!released(script.GetScriptFileName(), "Batch file"))
        return false;
    return !IsUserDefinedScriptType(language) || released(script.GetLanguageScriptFileName(), "ps1 script file");
}
