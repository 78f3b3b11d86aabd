// How the script executor judges a script's standard output.

#include <gtest/gtest.h>

#include "tasks/hostscript/ScriptAuditFile.h"

namespace {

// Runs lists of script output lines through InterpretScriptOutput and compares the status, message
// and audit lines that come back. The first line that counts gives the status, the next one the
// message, and the rest, without blank lines, the audit lines. The later tests check which
// statuses are valid and how the error texts are worded, shortened and kept on one line.
struct OutputCase {
    const char* name;
    std::vector<std::string> lines;
    std::int32_t status;
    std::string message;
    std::vector<std::string> auditLines;
};

TEST(ScriptOutput, StatusMessageAndAuditLines)
{
    const OutputCase cases[] = {
        {"nothing written", {}, -1, "Script ran but no return status", {}},
        {"echo off lines before the status", {"@echo off", "", "1", "Done"}, 1, "Done", {}},
        {"status only", {"1  \r"}, 1, "Script ran but no return status", {}},
        {"error with audit lines",
         {"-2", "it broke", "step 1", "", "it's step 2"},
         -2,
         "it broke",
         {"step 1", "it's step 2"}},
        {"echo off after the status is an ordinary line", {"-1", "warn", "echo off"}, -1, "warn", {"echo off"}},
        {"no number", {"OK", "fine"}, 0, "fine", {}},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptAuditOutcome outcome = InterpretScriptOutput(c.lines);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.auditLines, c.auditLines);
    }
}

TEST(ScriptOutput, InvalidStatusNamesWhatTheScriptWrote)
{
    const ScriptAuditOutcome outcome = InterpretScriptOutput({"OK", "all fine"});
    // "OK" is not a number, so the status becomes 0, which is not valid; returnStatusText still
    // holds "OK" for the message.
    EXPECT_FALSE(IsValidScriptStatus(outcome.status));
    EXPECT_EQ(InvalidReturnCodeMessage(outcome.returnStatusText, outcome.message), "Invalid return code OK. all fine");
    EXPECT_EQ(InvalidReturnCodeMessage(std::string(300, '7'), "tail"),
              "Invalid return code " + std::string(200, '7') + ". tail");
    // Prefix, "7" and ". " take 23 characters, so 300 more would make 323; the whole text is cut
    // to 256.
    EXPECT_EQ(InvalidReturnCodeMessage("7", std::string(300, 'm')).size(), 256u);
    for (std::int32_t status : {1, -1, -2, -3})
        EXPECT_TRUE(IsValidScriptStatus(status));
    EXPECT_FALSE(IsValidScriptStatus(2));
}

TEST(ScriptOutput, ErrorRowTextHasNoLineBreaks)
{
    EXPECT_EQ(ErrorRowText("a\rb\nc"), "a b c");
}

}  // namespace
