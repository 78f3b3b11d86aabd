#pragma once
// Scripts run through the DB2 command line processor of the scheduler's
// host, on the repository's DB2 database: a command file that connects and
// holds the task's lines, run by the DB2 command window in batch mode, its
// return code mapped to the task's status and its report turned into error
// rows.

#include <string>

#include "tasks/hostscript/ScriptTaskContext.h"

// The outcome a return code of the command line processor gives; -1 means
// the command did not start.
struct Db2ReturnCodeOutcome {
    std::int32_t status = 1;
    std::string message;
    // Empty when no audit row is written.
    std::string auditLetter;
};
Db2ReturnCodeOutcome Db2ReturnCode(int returnCode);

// The command file's first line; the login only when a user is configured.
std::string Db2ConnectLine(const std::string& server, const std::string& user, const std::string& password);

// Runs the task's lines through "db2cmd" (found on PATH). True when the
// command ran (the status and message are its outcome); false when the task
// stopped before or instead of it. The command file, which holds the
// repository password, is made readable by the scheduler's user only, in a
// folder of its own, and removed on every path.
bool RunDb2CommandScript(ScriptTaskContext& context);
