#pragma once
// A task's failure as an audit row, for the handlers and executors of the
// job thread.

#include <string>

#include "tasks/TaskContext.h"

// Logs the message and writes it as an audit row with status "E" for the
// current task. When the row cannot be written the message is logged as an
// error and becomes the writer's failure line "seq/thread Failure
// QxWrkAudit write error.".
void WriteTaskAuditMessage(TaskContext& context, std::string& message);
