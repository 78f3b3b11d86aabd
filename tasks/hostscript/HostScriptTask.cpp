#include "tasks/hostscript/HostScriptTask.h"

#include "common/Format.h"
#include "common/LogLevel.h"
#include "tasks/hostscript/ScriptTaskExecutor.h"

void RunHostScriptTask(TaskContext& task, std::int32_t)
{
    TaskExchangeState& exchange = task.exchange;
    task.Log(
        LogLevel::Trace,
        Format("Host Script called for Job %d, Task %d, Seq %d", task.task.jobKey, task.task.taskKey, task.sequence));
    if (task.task.taskKey < 1) {
        const Quorix::Rdbms::SessionError error = task.statement.Error();
        task.Log(LogLevel::Error,
                 Format("Thread Job Exec Script call error. Bad Task number. %s. %s. %s", exchange.flag.c_str(),
                        error.state.c_str(), error.message.c_str()));
        exchange.message = "Bad task number passed. Failed ";
        exchange.status = -2;
        task.stoppedEarly = true;
        return;
    }
    ScriptTaskContext context {task, 0, 0, {}, {}};
    task.stoppedEarly = !ExecuteScriptTask(context, false);
}
