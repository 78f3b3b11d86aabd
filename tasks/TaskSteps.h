#pragma once
// Small steps every executor takes on the job thread's repository statement
// and the task's outcome.

#include <cstdint>
#include <string>

#include "common/DatabaseTypes.h"
#include "rdbms/SessionError.h"
#include "repository/SessionReads.h"
#include "tasks/TaskContext.h"

// The longest message the task exchange takes.
inline constexpr std::size_t TaskMessageLength = 258;

// The thread's repository statement, for the repository's readers; its
// failures are read over the thread's session.
SessionRead ThreadStatement(TaskContext& context);

// How the task's repository spells its tables.
RepositoryNaming RepositoryNamingOf(const TaskSettings& settings);

// Unbinds the thread's statement, resets its parameters and closes its
// cursor.
void ReleaseStatement(TaskContext& context);

// The statement's failure, read once.
Quorix::Rdbms::SessionError StatementError(const TaskContext& context);

// Status -2 and the message, cut to what the exchange takes.
void FailTask(TaskContext& context, const std::string& message);

// FailTask, with the message also written as an error row of the task.
void FailTaskWithErrorRow(TaskContext& context, const std::string& message);

// A repository lookup that failed on the thread's statement: logs
// "<what> <state>. <driver's text>" as an error and fails the task with the
// message.
void FailLookup(TaskContext& context, const std::string& what, const std::string& message);
// The same with the failure a reader read.
void FailLookup(TaskContext& context, const std::string& what, const Quorix::Rdbms::SessionError& error,
                const std::string& message);
