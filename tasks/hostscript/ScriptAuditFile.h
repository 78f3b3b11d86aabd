#pragma once
// How a generated script reports its outcome on standard output: after any
// leading "echo off" lines, line 1 is the status, line 2 the message and
// every further line an audit message. Empty lines do not count.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* NoReturnStatusMessage = "Script ran but no return status";

struct ScriptAuditOutcome {
    std::int32_t status = -1;
    // Line 1 as the script wrote it (first 255 characters).
    std::string returnStatusText;
    std::string message = NoReturnStatusMessage;
    std::vector<std::string> auditLines;
};

// Lines come without their line ends; trailing blanks and carriage returns
// are cut here.
ScriptAuditOutcome InterpretScriptOutput(const std::vector<std::string>& lines);

// True for the statuses a script may report: 1, -1, -2 and -3.
bool IsValidScriptStatus(std::int32_t status);

// The message of a script whose status line is no valid status.
std::string InvalidReturnCodeMessage(const std::string& returnStatusText, const std::string& previousMessage);

// A line of the error file (or of a rejected audit file) as an error row
// message: carriage returns and line feeds become blanks.
std::string ErrorRowText(std::string line);
