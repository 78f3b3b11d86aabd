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

// Reads the output one line at a time, so that an output of any size is
// judged in flat memory. Lines come without their line ends; trailing
// blanks and carriage returns are cut here.
class ScriptOutputInterpreter {
public:
    // True when the line is an audit message; the line is then that
    // message.
    bool Take(std::string& line);
    // Status, status text and message (auditLines stays empty).
    const ScriptAuditOutcome& Outcome() const { return outcome_; }

private:
    ScriptAuditOutcome outcome_;
    int counted_ = 0;
};

// The whole output at once.
ScriptAuditOutcome InterpretScriptOutput(const std::vector<std::string>& lines);

// The length of a line of the output files, as the scheduler reads them: a
// longer line is read as several.
inline constexpr std::size_t ScriptOutputLineLength = 254;

// True for the statuses a script may report: 1, -1, -2 and -3.
bool IsValidScriptStatus(std::int32_t status);

// The message of a script whose status line is no valid status.
std::string InvalidReturnCodeMessage(const std::string& returnStatusText, const std::string& previousMessage);

// A line of the error file (or of a rejected audit file) as an error row
// message: carriage returns and line feeds become blanks.
std::string ErrorRowText(std::string line);
