#pragma once
// The log that a cube tool or the Integration Services loader leaves (its
// standard output and error): after leading lines that contain "echo off",
// line 1 is the task's status, line 2 its message, and every further line
// an information row ("I") of the task's audit log.

#include <cstddef>
#include <string>

#include "tasks/TaskContext.h"

struct ToolResultLogTexts {
    // Names the program in the log lines: "<program> log file opened.",
    // "<program> return status: ...", "<program> return message: ...".
    const char* program;
    // Logged after an audit row that could not be written.
    const char* auditWriteError;
    // Without the "opened", status and message log lines.
    bool quiet = false;
    // What the status text and the message keep.
    std::size_t textLength = 256;
};

struct ToolResultLog {
    bool opened = false;
    // An audit row of the log could not be written.
    bool rowFailed = false;
    // The status line as the program wrote it (at most 256 characters).
    std::string statusText;
};

// Reads the log at path into the exchange's status and message (which keep
// what the caller preset where the log says nothing) and writes its further
// lines as audit rows. A log that cannot be opened (waited for while
// another process holds it) sets the message to the open failure.
ToolResultLog ReadToolResultLog(TaskContext& context, const std::string& path, const ToolResultLogTexts& texts);
