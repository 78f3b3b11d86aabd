// Result code 2: the task's work is a host script, run by the script
// executor on this thread.

#include "scheduler/JobThread.h"
#include "scheduler/Scheduler.h"
#include "scheduler/ScriptTaskContext.h"
#include "target/TargetOperations.h"

// The context borrows the thread's storage: exchange, object, session and statement are
// references, and writeLog captures this, so it must not outlive the thread object or the records
// behind those pointers. slotIndex, sequence and jobThread are copies. The audit keys are not set
// here and start at 0.
ScriptTaskContext JobThread::MakeScriptTaskContext()
{
    return ScriptTaskContext {
        .outputs = work_->outputs,
        .exchange = work_->exchange,
        .taskFlags = work_->taskFlags,
        .object = *object_,
        .objectKeyField = objectKey_,
        .metaCom = *metaCom_,
        .targetOperations = *targetOperations_,
        .session = session_,
        .statement = statement_,
        .slotIndex = slotIndex_,
        .sequence = sequence_,
        .jobThread = jobThread_,
        .header = {},
        .writeLog = [this](int level, const std::string& text) { Log(level, "%s", text.c_str()); },
    };
}

void JobThread::RunHostScriptTask()
{
    TaskExchangeState& exchange = work_->exchange;
    Log(LogLevel::Trace, "Host Script called for Job %d, Task %d, Seq %d", exchange.jobKey, exchange.taskKey,
        sequence_);
    if (exchange.taskKey < 1) {
        StatementError error = ReadStatementError();
        Log(LogLevel::Error, "Thread Job Exec Script call error. Bad Task number. %s. %s. %s", exchange.flag.c_str(),
            error.state.c_str(), error.message.c_str());
        // The outcome travels in the exchange record, since this method returns nothing; the
        // statement's error text goes to the log alone.
        exchange.message = "Bad task number passed. Failed ";
        exchange.status = -2;
        return;
    }
    ScriptTaskContext context = MakeScriptTaskContext();
    scheduler_.ExecuteScriptTask(context, false);
}
